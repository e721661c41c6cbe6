#include "camera_model.h"

#include <algorithm>

namespace t9l53::emu {

namespace {

// Where a register image (the stored settings or the current registers) gets its values
// from when a command runs.
enum class Source {
    Keep,
    Current,
    Stored,
    Factory,
    FactoryButCalibration,  // factory values, the calibration registers keep theirs
    FactoryCalibration,     // only the calibration registers go back to factory values
};

struct CommandAction {
    std::uint8_t code;
    Source stored;
    Source current;
    bool restart;
};

constexpr std::uint8_t kRebootCommand = 0x99;

constexpr CommandAction kCommandActions[] = {
    {0x00, Source::Keep, Source::Stored, false},
    {0x01, Source::Current, Source::Keep, false},
    {0x02, Source::FactoryButCalibration, Source::FactoryButCalibration, false},
    {0x04, Source::FactoryCalibration, Source::FactoryCalibration, false},
    {0x08, Source::Factory, Source::Factory, false},
    {0x10, Source::Keep, Source::Keep, true},
    {0x20, Source::Keep, Source::Stored, true},
    {0x40, Source::Keep, Source::FactoryButCalibration, true},
    {0x80, Source::Keep, Source::Factory, true},
    {kRebootCommand, Source::Keep, Source::Stored, true},
};

struct IdentityRegister {
    std::uint8_t number;
    std::uint8_t value;
};
constexpr IdentityRegister kIdentity[] = {
    {kCameraTypeRegister, kCameraType},
    {kFrameRateRegister, kFrameRate},
    {kFirmwareMinorRegister, kFirmwareMinor},
    {kFirmwareMajorRegister, kFirmwareMajor},
};

bool IsCalibration(std::size_t number) {
    return number >= kCalibrationFirst && number <= kCalibrationLast;
}

bool IsReadOnly(std::uint8_t number) {
    if (number >= kPushWhiteResultFirst && number <= kPushWhiteResultLast) {
        return true;
    }
    return std::any_of(std::begin(kIdentity), std::end(kIdentity),
                       [number](const IdentityRegister& r) { return r.number == number; });
}

void WithIdentity(RegisterImage& image) {
    for (const IdentityRegister& r : kIdentity) {
        image[r.number] = r.value;
    }
}

// Applies `source` to `target`; `current` and `stored` are the images before the command.
void Load(RegisterImage& target, Source source, const RegisterImage& current,
          const RegisterImage& stored) {
    const RegisterImage& factory = FactoryRegisters();
    for (std::size_t r = 0; r < kRegisterCount; ++r) {
        switch (source) {
            case Source::Keep:
                break;
            case Source::Current:
                target[r] = current[r];
                break;
            case Source::Stored:
                target[r] = stored[r];
                break;
            case Source::Factory:
                target[r] = factory[r];
                break;
            case Source::FactoryButCalibration:
                if (!IsCalibration(r)) {
                    target[r] = factory[r];
                }
                break;
            case Source::FactoryCalibration:
                if (IsCalibration(r)) {
                    target[r] = factory[r];
                }
                break;
        }
    }
    WithIdentity(target);
}

bool IsEepromPage(std::uint8_t byte) {
    return byte >= kEepromFirstPage && byte <= kEepromLastPage;
}

std::size_t EepromAddress(std::uint8_t page, std::uint8_t offset) {
    return static_cast<std::size_t>((page - kEepromFirstPage) >> 1) * 256 + offset;
}

}  // namespace

CameraModel::CameraModel(PersistentState state, PersistFunction persist)
    : persistent_(std::move(state)), persist_(std::move(persist)) {
    WithIdentity(persistent_.storedRegisters);
    registers_ = persistent_.storedRegisters;
}

bool CameraModel::Write(std::span<const std::uint8_t> bytes) {
    if (bootloader_) {
        return false;
    }
    BeginTransaction();
    Apply(bytes);
    return true;
}

bool CameraModel::WriteRead(std::span<const std::uint8_t> written, std::span<std::uint8_t> read) {
    if (bootloader_) {
        return false;
    }
    BeginTransaction();
    if (!written.empty() && !Apply(written)) {
        pointer_ = {Area::Nowhere, 0};
    }
    ReadAtPointer(read);
    return true;
}

void CameraModel::BeginTransaction() {
    if (pushWhiteCountdown_ > 0 && --pushWhiteCountdown_ == 0) {
        FinishPushWhite();
    }
}

bool CameraModel::Apply(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return false;
    }
    const std::uint8_t first = bytes[0];
    if (first == kSerialSubAddress) {
        pointer_ = {Area::Serial, 0};
        return true;
    }
    const bool registers = first == kRegisterWritePage || first == kRegisterReadPage;
    if ((!registers && !IsEepromPage(first)) || bytes.size() == 1) {
        return false;
    }
    if ((first & 0x01) != 0) {
        pointer_ = registers ? Pointer{Area::Registers, bytes[1]}
                             : Pointer{Area::Eeprom, EepromAddress(first, bytes[1])};
        return true;
    }
    const std::span<const std::uint8_t> data = bytes.subspan(2);
    if (registers) {
        WriteRegisters(bytes[1], data);
    } else if (!data.empty()) {
        WriteEeprom(EepromAddress(first, bytes[1]), data);
    }
    return false;
}

void CameraModel::WriteRegisters(std::uint8_t first, std::span<const std::uint8_t> data) {
    std::uint8_t number = first;
    for (std::uint8_t value : data) {
        if (bootloader_) {
            return;
        }
        WriteRegister(number++, value);
    }
}

void CameraModel::WriteRegister(std::uint8_t number, std::uint8_t value) {
    if (IsReadOnly(number)) {
        return;
    }
    if (number == kCommandRegister) {
        RunCommand(value);
        return;
    }
    registers_[number] = value;
    if (number == kWbModeRegister) {
        const bool starts = value == kPushWhiteAuto || value == kPushWhiteManual;
        pushWhiteCountdown_ = starts ? kPushWhiteTransactions : 0;
    }
}

void CameraModel::WriteEeprom(std::size_t address, std::span<const std::uint8_t> data) {
    const std::size_t chunk = address - address % kEepromChunk;
    std::size_t offset = address % kEepromChunk;
    for (std::uint8_t value : data) {
        persistent_.eeprom[chunk + offset] = value;
        offset = (offset + 1) % kEepromChunk;
    }
    Persist();
}

void CameraModel::ReadAtPointer(std::span<std::uint8_t> read) {
    for (std::uint8_t& byte : read) {
        switch (pointer_.area) {
            case Area::Registers:
                byte = registers_[pointer_.index];
                pointer_.index = (pointer_.index + 1) % kRegisterCount;
                break;
            case Area::Eeprom:
                byte = persistent_.eeprom[pointer_.index];
                pointer_.index = (pointer_.index + 1) % kEepromSize;
                break;
            case Area::Serial:
                byte = persistent_.serial[pointer_.index];
                pointer_.index = (pointer_.index + 1) % kSerialSize;
                break;
            case Area::Nowhere:
                byte = 0xFF;
                break;
        }
    }
}

void CameraModel::RunCommand(std::uint8_t code) {
    if (code == kBootloaderCommand) {
        registers_[kCommandRegister] = code;
        bootloader_ = true;
        return;
    }
    const auto* action = std::find_if(std::begin(kCommandActions), std::end(kCommandActions),
                                      [code](const CommandAction& a) { return a.code == code; });
    if (action == std::end(kCommandActions)) {
        registers_[kCommandRegister] = code;
        return;
    }
    const RegisterImage current = registers_;
    const RegisterImage stored = persistent_.storedRegisters;
    Load(persistent_.storedRegisters, action->stored, current, stored);
    Load(registers_, action->current, current, stored);
    registers_[kCommandRegister] = 0x00;
    if (action->restart) {
        Restart();
    }
    if (persistent_.storedRegisters != stored) {
        Persist();
    }
}

void CameraModel::PowerCycle() {
    if (!bootloader_) {
        RunCommand(kRebootCommand);
    }
}

void CameraModel::Restart() {
    pushWhiteCountdown_ = 0;
    pointer_ = Pointer{};
}

void CameraModel::FinishPushWhite() {
    registers_[kWbModeRegister] |= kPushWhiteDoneBit;
    const std::uint16_t gains[] = {kPushWhiteGains.red, kPushWhiteGains.green,
                                   kPushWhiteGains.blue};
    std::uint8_t number = kPushWhiteResultFirst;
    for (std::uint16_t gain : gains) {
        registers_[number++] = static_cast<std::uint8_t>(gain & 0xFF);
        registers_[number++] = static_cast<std::uint8_t>((gain >> 8) & 0x01);
    }
}

void CameraModel::Persist() {
    if (persist_) {
        persist_(persistent_);
    }
}

}  // namespace t9l53::emu
