#include "eeprom_backup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "file_system.h"
#include "register_dump_file.h"

namespace t9l53 {
namespace {

constexpr const char* kBackupSubfolder = "/t9l53/eeprom-backups";
constexpr std::string_view kBackupExtension = ".rgf";
constexpr int kMaxSameSecondBackups = 1000;
}  // namespace

std::string EepromBackupFolder() {
    const std::string base = UserStateFolder();
    if (base.empty()) {
        return {};
    }
    return base + kBackupSubfolder;
}

std::string EepromBackupName(const std::string& shownSerial, const std::tm& time) {
    std::string name = shownSerial;
    char text[64];
    std::snprintf(text, sizeof text, "-%04lld%02lld%02d-%02d%02d%02d",
                  static_cast<long long>(time.tm_year) + 1900,
                  static_cast<long long>(time.tm_mon) + 1, time.tm_mday, time.tm_hour, time.tm_min,
                  time.tm_sec);
    return name + text + std::string(kBackupExtension);
}

FileCause SaveEepromBackup(const EepromImage& image, const std::string& shownSerial,
                           const std::tm& time, std::string& path) {
    const std::string folder = EepromBackupFolder();
    if (folder.empty()) {
        path = kUserStateFolderHint + std::string(kBackupSubfolder);
        return FileCause::FileNotFound;
    }
    const std::string name = EepromBackupName(shownSerial, time);
    const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
    path = folder + "/" + name;
    if (const FileCause cause = MakeFolders(folder); cause != FileCause::None) {
        return cause;
    }
    // An earlier backup is never replaced: it may be the only copy of the original contents.
    for (int copy = 2; PathExists(path); ++copy) {
        if (copy > kMaxSameSecondBackups) {
            return FileCause::DirectoryFull;
        }
        path = stem + "-" + std::to_string(copy) + std::string(kBackupExtension);
    }
    DumpFile file;
    FileCause cause = CreateDumpFile(path, file, FileAccess::Private);
    if (cause == FileCause::None) {
        cause = WriteEepromDump(file, image, time);
    }
    return cause;
}

namespace {

constexpr std::size_t kSerialDigits = 32;
constexpr std::string_view kShownPrefix = "0x";

bool AllHexDigits(std::string_view text) {
    return std::ranges::all_of(
        text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool AllDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The name's serial in the shown form, and its time; nothing for a name of another kind.
// Names from before the shown form hold the bytes in the order read.
std::optional<EepromBackupEntry> ParseBackupName(std::string_view name) {
    if (!name.ends_with(kBackupExtension)) {
        return std::nullopt;
    }
    const bool shown = name.starts_with(kShownPrefix);
    const std::string_view rest = name.substr(shown ? kShownPrefix.size() : 0);
    // SERIAL-YYYYMMDD-HHMMSS
    constexpr std::size_t kStampLength = 1 + 8 + 1 + 6;
    if (rest.size() < kSerialDigits + kStampLength || rest[kSerialDigits] != '-' ||
        rest[kSerialDigits + 9] != '-') {
        return std::nullopt;
    }
    const std::string_view digits = rest.substr(0, kSerialDigits);
    const std::string_view date = rest.substr(kSerialDigits + 1, 8);
    const std::string_view clock = rest.substr(kSerialDigits + 10, 6);
    if (!AllHexDigits(digits) || !AllDigits(date) || !AllDigits(clock)) {
        return std::nullopt;
    }
    EepromBackupEntry entry;
    std::string serial;
    for (std::size_t pair = 0; pair < kSerialDigits; pair += 2) {
        serial += shown ? digits.substr(pair, 2) : digits.substr(kSerialDigits - pair - 2, 2);
    }
    std::ranges::transform(serial, serial.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    entry.serial = std::string(kShownPrefix) + serial;
    entry.time = std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
                 std::string(date.substr(6, 2)) + " " + std::string(clock.substr(0, 2)) + ":" +
                 std::string(clock.substr(2, 2)) + ":" + std::string(clock.substr(4, 2));
    return entry;
}

}  // namespace

std::vector<EepromBackupEntry> ListEepromBackups(const std::string& firstSerial) {
    std::vector<EepromBackupEntry> entries;
    const std::string folder = EepromBackupFolder();
    std::error_code error;
    if (folder.empty()) {
        return entries;
    }
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        if (auto entry = ParseBackupName(file.path().filename().string())) {
            entry->path = file.path().string();
            entries.push_back(std::move(*entry));
        }
    }
    // The connected camera's first, then by serial; each camera's newest first.
    std::ranges::sort(entries,
                      [&firstSerial](const EepromBackupEntry& a, const EepromBackupEntry& b) {
                          const bool aFirst = a.serial == firstSerial;
                          const bool bFirst = b.serial == firstSerial;
                          if (aFirst != bFirst) {
                              return aFirst;
                          }
                          if (a.serial != b.serial) {
                              return a.serial < b.serial;
                          }
                          return a.time != b.time ? a.time > b.time : a.path > b.path;
                      });
    return entries;
}

}  // namespace t9l53
