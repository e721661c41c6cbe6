#include "eeprom_backup.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "register_dump_file.h"

namespace t9l53 {
namespace {

constexpr const char* kBackupSubfolder = "/t9l53/eeprom-backups";
constexpr const char* kBackupExtension = ".rgf";
constexpr int kMaxSameSecondBackups = 1000;
// Backups hold a camera's calibration: private to the user, as the state folder itself.
constexpr mode_t kFolderMode = 0700;

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Each missing folder along `folder`, as `mkdir -p` makes them.
FileCause MakeFolders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            return FileCauseFromErrno(errno);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        return FileCauseFromErrno(errno);
    }
    return S_ISDIR(status.st_mode) ? FileCause::None : FileCause::BadPath;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::string EepromBackupFolder() {
    // The base directory specification ignores a relative path.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else if (const std::string home = HomeFolder(); !home.empty()) {
        base = home + "/.local/state";
    } else {
        return {};
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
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
        path = "~/.local/state" + std::string(kBackupSubfolder);
        return FileCause::FileNotFound;
    }
    const std::string name = EepromBackupName(serial, time);
    const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
    path = folder + "/" + name;
    if (const FileCause cause = MakeFolders(folder); cause != FileCause::None) {
        return cause;
    }
    // An earlier backup is never replaced: it may be the only copy of the original contents.
    for (int copy = 2; Exists(path); ++copy) {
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
