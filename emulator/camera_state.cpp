#include "camera_state.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "camera_parameter_table.h"

namespace t9l53::emu {

namespace {

// Hands the written bytes to the disk.
int SyncToDisk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file));
#else
    return ::fsync(::fileno(file));
#endif
}

RegisterImage MakeFactoryRegisters() {
    RegisterImage image{};
    for (const ParameterEntry& row : kInitialParameterRows) {
        image[row.registerNumber] = row.value;
    }
    image[kCameraTypeRegister] = kCameraType;
    image[kFrameRateRegister] = kFrameRate;
    image[kFirmwareMinorRegister] = kFirmwareMinor;
    image[kFirmwareMajorRegister] = kFirmwareMajor;
    return image;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// Reads exactly `bytes.size()` bytes; false with the reason when the file is missing (error
// left empty) or has another size.
bool ReadExact(const std::filesystem::path& file, std::span<std::uint8_t> bytes,
               std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size != bytes.size()) {
        error = "state file " + file.string() + " is not " + std::to_string(bytes.size()) +
                " bytes long";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        error = "cannot read state file " + file.string();
        return false;
    }
    return true;
}

bool WriteAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                     std::string& error) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    std::FILE* out = std::fopen(temporary.string().c_str(), "wb");
    if (out == nullptr) {
        error = "cannot write " + temporary.string() + ": " + ErrnoText();
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                         std::fflush(out) == 0 && SyncToDisk(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = "cannot write " + temporary.string() + ": " + ErrnoText();
        std::remove(temporary.string().c_str());
        return false;
    }
    // Not std::rename: on Windows it refuses to replace a file that exists.
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::remove(temporary.string().c_str());
        return false;
    }
    return true;
}

bool CreateFolder(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        error = "cannot create state folder " + path + ": " + ec.message();
        return false;
    }
    return true;
}

struct StateFile {
    const char* name;
    std::span<std::uint8_t> (*bytes)(PersistentState&);
};

constexpr StateFile kStateFiles[] = {
    {"stored-registers.bin",
     [](PersistentState& s) -> std::span<std::uint8_t> { return s.storedRegisters; }},
    {"eeprom.bin", [](PersistentState& s) -> std::span<std::uint8_t> { return s.eeprom; }},
    {"serial.bin", [](PersistentState& s) -> std::span<std::uint8_t> { return s.serial; }},
};

}  // namespace

const RegisterImage& FactoryRegisters() {
    static const RegisterImage image = MakeFactoryRegisters();
    return image;
}

std::uint8_t FactoryEepromByte(std::size_t address) {
    // A pattern that differs between pages, chunks and bytes, so misplaced blocks show.
    return static_cast<std::uint8_t>((address * 7 + (address >> 8) * 0x40 + 0x11) & 0xFF);
}

PersistentState FactoryState() {
    PersistentState state;
    state.storedRegisters = FactoryRegisters();
    for (std::size_t address = 0; address < kEepromSize; ++address) {
        state.eeprom[address] = FactoryEepromByte(address);
    }
    constexpr char kSerial[] = "T9L53EMU00000001";
    static_assert(sizeof(kSerial) - 1 == kSerialSize);
    std::memcpy(state.serial.data(), kSerial, kSerialSize);
    return state;
}

bool StateFolder::LoadOrCreate(PersistentState& state, std::string& error) const {
    if (!CreateFolder(path_, error)) {
        return false;
    }
    PersistentState loaded = FactoryState();
    bool complete = true;
    for (const StateFile& file : kStateFiles) {
        if (!ReadExact(std::filesystem::path(path_) / file.name, file.bytes(loaded), error)) {
            if (!error.empty()) {
                return false;
            }
            complete = false;
        }
    }
    if (!complete && !Save(loaded, error)) {
        return false;
    }
    state = loaded;
    return true;
}

bool StateFolder::Save(const PersistentState& state, std::string& error) const {
    if (!CreateFolder(path_, error)) {
        return false;
    }
    PersistentState copy = state;
    for (const StateFile& file : kStateFiles) {
        if (!WriteAtomically(std::filesystem::path(path_) / file.name, file.bytes(copy), error)) {
            return false;
        }
    }
    return true;
}

}  // namespace t9l53::emu
