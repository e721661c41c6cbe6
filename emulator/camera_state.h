// What the emulated camera keeps across a power cycle, its factory contents, and the folder
// that holds them between runs (--state DIR).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace t9l53::emu {

inline constexpr std::size_t kRegisterCount = 256;
inline constexpr std::size_t kEepromSize = 1024;
inline constexpr std::size_t kSerialSize = 16;

using RegisterImage = std::array<std::uint8_t, kRegisterCount>;
using EepromImage = std::array<std::uint8_t, kEepromSize>;
using SerialNumber = std::array<std::uint8_t, kSerialSize>;

struct PersistentState {
    RegisterImage storedRegisters{};  // what "store current register settings" saved
    EepromImage eeprom{};
    SerialNumber serial{};

    bool operator==(const PersistentState&) const = default;
};

// Identity registers: read-only, always these values.
inline constexpr std::uint8_t kCameraTypeRegister = 0xF4;
inline constexpr std::uint8_t kFrameRateRegister = 0xF5;
inline constexpr std::uint8_t kFirmwareMinorRegister = 0xFE;
inline constexpr std::uint8_t kFirmwareMajorRegister = 0xFF;
inline constexpr std::uint8_t kCameraType = 3;  // "AHD 30fps"
inline constexpr std::uint8_t kFrameRate = 30;
inline constexpr std::uint8_t kFirmwareMinor = 23;
inline constexpr std::uint8_t kFirmwareMajor = 1;

// Register values as the camera leaves the factory: the parameter table's initial values where
// it has a row, the identity values, 0 elsewhere.
const RegisterImage& FactoryRegisters();
// Factory registers as stored settings, an EEPROM holding a fixed pattern, serial
// "T9L53EMU00000001" in ASCII (byte 0 first).
PersistentState FactoryState();
// The factory EEPROM byte at `address` (0 to 1023).
std::uint8_t FactoryEepromByte(std::size_t address);

// The folder that keeps a camera's persistent state: stored-registers.bin (256 bytes),
// eeprom.bin (1024 bytes) and serial.bin (16 bytes). Every file is replaced atomically
// (written beside, then renamed), so a run that is killed leaves the old or the new contents.
class StateFolder {
  public:
    explicit StateFolder(std::string path) : path_(std::move(path)) {}

    // Reads the state; a missing folder or file is created with factory contents. A file of
    // the wrong size is an error (it is left alone, nothing is overwritten).
    bool LoadOrCreate(PersistentState& state, std::string& error) const;
    bool Save(const PersistentState& state, std::string& error) const;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace t9l53::emu
