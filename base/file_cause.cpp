/*
 * Turns errno values into the cause numbers shown to the user and builds the message for a file
 * that cannot be opened. An errno is looked up in one table; for the settings file the result then
 * passes through a shorter list that folds the remaining causes into Generic. Nothing here reads
 * errno itself, so callers must pass it on before another call changes it.
 */
#include "file_cause.h"

#include <cerrno>
#include <cstdio>

namespace t9l53 {
namespace {

struct ErrnoCause {
    int error;
    FileCause cause;
};

// Errors without a row here are Generic.
constexpr ErrnoCause kErrnoCauses[] = {
    {0, FileCause::None},
    {ENOENT, FileCause::FileNotFound},
    {ENOTDIR, FileCause::BadPath},
    {ENAMETOOLONG, FileCause::BadPath},
    {EINVAL, FileCause::BadPath},
    {ELOOP, FileCause::BadPath},
    {EMFILE, FileCause::TooManyOpenFiles},
    {ENFILE, FileCause::TooManyOpenFiles},
    {EACCES, FileCause::AccessDenied},
    {EPERM, FileCause::AccessDenied},
    {EROFS, FileCause::AccessDenied},
    {EISDIR, FileCause::AccessDenied},  // opening a folder as a file is refused as access denied
    {ETXTBSY, FileCause::SharingViolation},
    {EBUSY, FileCause::SharingViolation},
    {ENOSPC, FileCause::DiskFull},
#ifdef EDQUOT  // no disk quotas in the Windows C runtime
    {EDQUOT, FileCause::DiskFull},
#endif
    {EFBIG, FileCause::DiskFull},  // the file cannot grow any further
    {EIO, FileCause::HardwareIo},
};

// The settings file's message tells only these apart; any other cause is shown as Generic.
constexpr FileCause kSettingsCauses[] = {
    FileCause::FileNotFound, FileCause::BadPath,          FileCause::TooManyOpenFiles,
    FileCause::AccessDenied, FileCause::SharingViolation,
};

}  // namespace

FileCause FileCauseFromErrno(int error) {
    for (const ErrnoCause& row : kErrnoCauses) {
        if (row.error == error) {
            return row.cause;
        }
    }
    return FileCause::Generic;
}

// Meant for a failure only: None is not in the list either and comes out as 1, as DiskFull does.
unsigned SettingsCause(FileCause cause) {
    // Has to come before the search: LockViolation is not in the list and would give 1 instead of
    // 11.
    if (cause == FileCause::LockViolation) {
        cause = FileCause::SharingViolation;
    }
    for (const FileCause known : kSettingsCauses) {
        if (known == cause) {
            return CauseCode(cause);
        }
    }
    return CauseCode(FileCause::Generic);
}

unsigned SettingsCauseFromErrno(int error) {
    return SettingsCause(FileCauseFromErrno(error));
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // being below 0x20; as unsigned it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string CantOpenFileText(const std::string& givenPath, unsigned cause) {
    const std::string path = EscapeControlCharacters(givenPath);
    constexpr const char* kFormat = "Can't open file %s, error = %u\n";
    // This first call only measures; the length leaves out the terminating null.
    const int length = std::snprintf(nullptr, 0, kFormat, path.c_str(), cause);
    std::string text(static_cast<std::size_t>(length), '\0');
    // The extra one admits snprintf's null, which lands on the string's own terminator. Without it
    // the final newline would be lost.
    std::snprintf(text.data(), text.size() + 1, kFormat, path.c_str(), cause);
    return text;
}

}  // namespace t9l53
