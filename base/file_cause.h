// Why a dump file could not be opened, read or written: the numbers the user is shown.
#pragma once

#include <string>
#include <string_view>

namespace t9l53 {

enum class FileCause : unsigned {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardwareIo = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

inline unsigned CauseCode(FileCause cause) {
    return static_cast<unsigned>(cause);
}

// The cause for an errno value; values without a closer match are Generic.
FileCause FileCauseFromErrno(int error);

// The number a settings file that cannot be read is reported with: the same scheme, but only
// not found, bad path, too many open files, access denied and sharing violation (a lock
// counting as one) are told apart; everything else is 1.
unsigned SettingsCause(FileCause cause);
unsigned SettingsCauseFromErrno(int error);

// Control characters of `text` as "\n", "\t" or "\xNN", so that a name echoed in a message cannot
// start a line of its own or move the cursor.
std::string EscapeControlCharacters(std::string_view text);

// "Can't open file <path>, error = <cause>\n", however long the path; control characters in the
// path are escaped.
std::string CantOpenFileText(const std::string& path, unsigned cause);

}  // namespace t9l53
