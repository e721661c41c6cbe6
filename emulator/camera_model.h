// The T9L53 camera as an I2C device: what it does with the bytes of one transaction.
//
// Address space (the bytes written after the device address):
//   30 rr DD..      write control register rr (further bytes go to rr+1, rr+2, ...)
//   31 rr           read pointer to control register rr (reads continue to rr+1, ...)
//   25              read pointer to the 16-byte serial number
//   Pp oo DD..      EEPROM page P = A0, A2, A4, A6 (1024 bytes, 256 a page): write at offset
//                   oo; bytes wrap inside their 16-byte chunk, as in an EEPROM's page buffer
//   Pp|1 oo         read pointer into the EEPROM (reads run on through the whole EEPROM)
// The camera acknowledges every transaction addressed to it (until the bootloader runs).
// Bytes it has no use for are ignored: a write to any other sub-address, data after a read
// sub-address, a write that is only the start of a sub-address. A read after a write phase
// that sets no read pointer gives 0xFF bytes. A read without a write phase continues from the
// read pointer (register 0x00 after power-on and after every restart). Reads wrap at the end
// of their area.
//
// Registers: power-on values are the stored settings (the factory values until something is
// stored). Read-only, writes acknowledged and ignored: 0xF4 camera type 3, 0xF5 frame rate 30,
// 0xFE/0xFF firmware 23/1, and the Push to White results 0x60 to 0x65.
//
// Push to White: writing 0x10 (automatic) or 0x90 (manual) to 0x1A starts a measurement that
// ends at the third transaction after that write (so the third poll of 0x1A reads 0x11, or
// 0x91): bit 0 of 0x1A is then set and 0x60 to 0x65 hold the measured 9-bit gains
// (kPushWhiteGains, low byte then high byte, red, green, blue). Any other write to 0x1A
// abandons a running measurement. Time is counted in transactions, never on a clock.
//
// Command register 0xF0 (acts at once; 0xF0 then reads 0x00 again):
//   00 current registers <- stored settings             01 stored settings <- current registers
//   02 stored and current <- factory, calibration kept  04 calibration registers <- factory
//   08 stored and current <- factory (all)              10 restart with the current registers
//   20 restart with the stored settings                 40 restart with factory values,
//   80 restart with factory values (all)                   calibration registers kept
//   99 reboot (as a power cycle: the stored settings)
//   A5 bootloader: from then on the camera acknowledges nothing, until the model is rebuilt.
// Other codes are kept as the register's value and do nothing. The calibration registers are
// the lens-shading parameters 0x36 to 0x3C. A restart abandons a running Push to White and
// sets the read pointer back to register 0x00.
//
// Every change of the stored settings or the EEPROM is handed to the persist function at once.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "camera_state.h"

namespace t9l53::emu {

struct PushWhiteGains {
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
};
inline constexpr PushWhiteGains kPushWhiteGains{0x17A, 0x100, 0x1C3};

inline constexpr std::uint8_t kWbModeRegister = 0x1A;
inline constexpr std::uint8_t kPushWhiteAuto = 0x10;
inline constexpr std::uint8_t kPushWhiteManual = 0x90;
inline constexpr std::uint8_t kPushWhiteDoneBit = 0x01;
inline constexpr std::uint8_t kPushWhiteResultFirst = 0x60;
inline constexpr std::uint8_t kPushWhiteResultLast = 0x65;
inline constexpr int kPushWhiteTransactions = 3;
inline constexpr std::uint8_t kCommandRegister = 0xF0;
inline constexpr std::uint8_t kBootloaderCommand = 0xA5;
inline constexpr std::uint8_t kCalibrationFirst = 0x36;
inline constexpr std::uint8_t kCalibrationLast = 0x3C;

inline constexpr std::uint8_t kRegisterWritePage = 0x30;
inline constexpr std::uint8_t kRegisterReadPage = 0x31;
inline constexpr std::uint8_t kSerialSubAddress = 0x25;
inline constexpr std::uint8_t kEepromFirstPage = 0xA0;
inline constexpr std::uint8_t kEepromLastPage = 0xA7;
inline constexpr std::size_t kEepromChunk = 16;

class CameraModel {
  public:
    using PersistFunction = std::function<void(const PersistentState&)>;

    explicit CameraModel(PersistentState state = FactoryState(), PersistFunction persist = {});

    // A write transaction; true when the camera acknowledged it.
    bool Write(std::span<const std::uint8_t> bytes);
    // A write-then-read (a read without write phase when `written` is empty). `read` is
    // filled only when the camera acknowledged.
    bool WriteRead(std::span<const std::uint8_t> written, std::span<std::uint8_t> read);

    std::uint8_t Register(std::uint8_t number) const { return registers_[number]; }
    const RegisterImage& Registers() const { return registers_; }
    const PersistentState& Persistent() const { return persistent_; }
    bool InBootloader() const { return bootloader_; }
    // The camera's power went off and on: as the reboot command, the registers are the stored
    // settings again (a camera in its bootloader stays there).
    void PowerCycle();

  private:
    enum class Area { Nowhere, Registers, Eeprom, Serial };
    struct Pointer {
        Area area = Area::Registers;
        std::size_t index = 0;
    };

    // Counts the transaction and lets a running Push to White advance.
    void BeginTransaction();
    // Carries out a write phase; true when it set the read pointer.
    bool Apply(std::span<const std::uint8_t> bytes);
    void WriteRegisters(std::uint8_t first, std::span<const std::uint8_t> data);
    void WriteRegister(std::uint8_t number, std::uint8_t value);
    void WriteEeprom(std::size_t address, std::span<const std::uint8_t> data);
    void ReadAtPointer(std::span<std::uint8_t> read);
    void RunCommand(std::uint8_t code);
    void Restart();
    void FinishPushWhite();
    void Persist();

    PersistentState persistent_;
    PersistFunction persist_;
    RegisterImage registers_{};
    Pointer pointer_;
    int pushWhiteCountdown_ = 0;
    bool bootloader_ = false;
};

}  // namespace t9l53::emu
