#include "eeprom_backup.h"

#include <cstdio>

#include "file_system.h"
#include "register_dump_file.h"

namespace t9l53 {
namespace {

constexpr const char* kBackupSubfolder = "/t9l53/eeprom-backups";
constexpr const char* kBackupExtension = ".rgf";
constexpr int kMaxSameSecondBackups = 1000;
}  // namespace

std::string EepromBackupFolder() {
    const std::string base = UserStateFolder();
    if (base.empty()) {
        return {};
    }
    return base + kBackupSubfolder;
}

std::string EepromBackupName(std::span<const std::uint8_t> serial, const std::tm& time) {
    std::string name;
    char text[64];
    for (const std::uint8_t byte : serial) {
        std::snprintf(text, sizeof text, "%02X", byte);
        name += text;
    }
    std::snprintf(text, sizeof text, "-%04lld%02lld%02d-%02d%02d%02d",
                  static_cast<long long>(time.tm_year) + 1900,
                  static_cast<long long>(time.tm_mon) + 1, time.tm_mday, time.tm_hour, time.tm_min,
                  time.tm_sec);
    return name + text + kBackupExtension;
}

FileCause SaveEepromBackup(const EepromImage& image, std::span<const std::uint8_t> serial,
                           const std::tm& time, std::string& path) {
    const std::string folder = EepromBackupFolder();
    if (folder.empty()) {
        path = kUserStateFolderHint + std::string(kBackupSubfolder);
        return FileCause::FileNotFound;
    }
    const std::string name = EepromBackupName(serial, time);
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
        path = stem + "-" + std::to_string(copy) + kBackupExtension;
    }
    DumpFile file;
    FileCause cause = CreateDumpFile(path, file);
    if (cause == FileCause::None) {
        cause = WriteEepromDump(file, image, time);
    }
    return cause;
}

}  // namespace t9l53
