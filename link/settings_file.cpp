// Reading a settings file: only a regular file of sane size, in pieces of at most 99 characters,
// each applied on its own.
#include <algorithm>
#include <string>
#include <string_view>

#include "file_cause.h"
#include "file_system.h"
#include "link_settings.h"

namespace t9l53 {
namespace {

// Lines are taken in pieces of at most 99 characters, as a 100-byte line buffer holds them.
constexpr std::size_t kPieceLength = 99;
// A settings file is a few lines; anything longer is not one, and is not read to its end.
constexpr std::size_t kMaxSettingsFileSize = std::size_t{1} << 20;
constexpr unsigned kNotAFileCause = 5;  // access denied
constexpr unsigned kTooLargeCause = 1;  // an unclassified failure

}  // namespace

unsigned OpenFailureCause(int errorNumber) {
    return SettingsCauseFromErrno(errorNumber);
}

unsigned ReadSettingsText(const char* path, std::string& text) {
    text.clear();
    bool tooLarge = false;
    const FileCause cause = ReadFileBytes(path, [&](std::string_view bytes) {
        if (text.size() + bytes.size() > kMaxSettingsFileSize) {
            tooLarge = true;
            return false;
        }
        text.append(bytes);
        return true;
    });
    if (cause == FileCause::InvalidFile) {
        return kNotAFileCause;  // a pipe or a device is no settings file, and may never end
    }
    if (cause != FileCause::None) {
        return SettingsCause(cause);  // a folder is refused as access denied
    }
    if (tooLarge) {
        return kTooLargeCause;
    }
    return 0;
}

void ForEachSettingsPiece(
    std::string_view text,
    const std::function<void(std::size_t line, std::size_t column, std::string_view piece)>& use) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineEnd = text.find('\n', start);
        const std::size_t pieceEnd = std::min(
            lineEnd == std::string::npos ? text.size() : lineEnd + 1, start + kPieceLength);
        const bool continues = pieceEnd < text.size() && text[pieceEnd - 1] != '\n';
        use(line, column, text.substr(start, pieceEnd - start));
        if (continues) {
            column += pieceEnd - start;
        } else {
            ++line;
            column = 1;
        }
        start = pieceEnd;
    }
}

unsigned ReadSettingsFile(const char* path, LinkSettings& settings) {
    std::string text;
    if (const unsigned cause = ReadSettingsText(path, text); cause != 0) {
        return cause;
    }
    // Applied only once the whole file is read: a file that fails part-way changes nothing.
    LinkSettings read = settings;
    ForEachSettingsPiece(text, [&read](std::size_t, std::size_t, std::string_view piece) {
        ApplySettingsLine(piece, read);
    });
    settings = read;
    return 0;
}

}  // namespace t9l53
