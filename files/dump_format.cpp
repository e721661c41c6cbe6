#include "dump_format.h"

#include <algorithm>
#include <cstdio>

namespace t9l53 {

namespace {

constexpr std::string_view kSettingsFilePrefix = "// Settings file: ";
constexpr std::string_view kRuleLine = "///////////////////////////////////////////////";
constexpr std::string_view kColumnHeaderLine = "//  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F";
constexpr std::string_view kEepromNoteLines[] = {
    "//             (version address: 0xA0 -> 0xEE,EF) (minor,major)",
    "//             (version address: 0xA2 -> 0xEE,EF) (minor,major)",
    "//",
    "//             (magic number: A0 -> 0xFF)",
    "//             (magic number: A1 -> 0xFF)",
    "//",
};
constexpr std::string_view kEllipsis = "...";
constexpr std::size_t kVersionMajorIndex = 0xEF;
constexpr std::size_t kVersionMinorIndex = 0xEE;
constexpr std::size_t kEepromPageCount = kEepromImageSize / kEepromPageSize;
constexpr std::size_t kLinesPerPage = kEepromPageSize / kBytesPerDataLine;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Room for the EEPROM form's comment lines: the settings file line at its longest and the rest.
constexpr std::size_t kEepromTextHeaderRoom = kMaxDumpLineLength + 1024;

void AppendLine(std::string& text, std::string_view line) {
    text += line;
    text += kDumpLineEnd;
}

void AppendHexByte(std::string& text, std::uint8_t value) {
    text += kHexDigits[value >> 4];
    text += kHexDigits[value & 0x0F];
}

bool IsUtf8Continuation(char character) {
    return (static_cast<unsigned char>(character) & 0xC0) == 0x80;
}

// The path as it can stand in the first line: a line break in a file name would turn the rest
// of the name into a data line, and a line longer than the reader takes at once would do the
// same, so breaks are replaced and an over-long path keeps only its end.
std::string SettingsFileLine(std::string_view path) {
    const std::size_t room = kMaxDumpLineLength - kSettingsFilePrefix.size();
    std::string line;
    line.reserve(kSettingsFilePrefix.size() + std::min(path.size(), room));
    line += kSettingsFilePrefix;
    if (path.size() > room) {
        std::size_t start = path.size() - (room - kEllipsis.size());
        while (start < path.size() && IsUtf8Continuation(path[start])) {
            ++start;
        }
        line += kEllipsis;
        path.remove_prefix(start);
    }
    for (char character : path) {
        line += (character == '\r' || character == '\n') ? '?' : character;
    }
    return line;
}

std::string DateTimeLine(const std::tm& timeStamp) {
    char line[128];
    std::snprintf(line, sizeof line, "// Date & Time: %02d-%02lld-%4lld %02d:%02d:%02d",
                  timeStamp.tm_mday, static_cast<long long>(timeStamp.tm_mon) + 1,
                  static_cast<long long>(timeStamp.tm_year) + 1900, timeStamp.tm_hour,
                  timeStamp.tm_min, timeStamp.tm_sec);
    return line;
}

void AppendCommonHeader(std::string& text, std::string_view path, const std::tm& timeStamp) {
    AppendLine(text, SettingsFileLine(path));
    AppendLine(text, DateTimeLine(timeStamp));
    AppendLine(text, kRuleLine);
}

// Where the next line ends (CR or LF), or npos; one pass over the bytes, where find_first_of
// would search its set of two for every byte.
std::size_t FindLineBreak(std::string_view bytes) {
    const auto at = std::find_if(bytes.begin(), bytes.end(), [](char character) {
        return character == '\r' || character == '\n';
    });
    return at == bytes.end() ? std::string_view::npos
                             : static_cast<std::size_t>(at - bytes.begin());
}

bool IsCSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

bool IsSkippedLine(std::string_view line) {
    return line.starts_with("//") || line.starts_with(' ');
}

}  // namespace

int HexDigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

std::string FormatEepromDump(std::string_view path, const EepromImage& image,
                             const std::tm& timeStamp) {
    std::string text;
    // The whole text in one allocation: the comment lines and the data lines.
    text.reserve(kEepromTextHeaderRoom + kEepromImageSize * 3 +
                 kEepromImageSize / kBytesPerDataLine * 2);
    AppendCommonHeader(text, path, timeStamp);
    AppendLine(text, "// Version " + std::to_string(image[kVersionMajorIndex]) + "." +
                         std::to_string(image[kVersionMinorIndex]) + " ");
    for (std::string_view note : kEepromNoteLines) {
        AppendLine(text, note);
    }
    AppendLine(text, kRuleLine);
    for (std::size_t page = 0; page < kEepromPageCount; ++page) {
        AppendLine(text, "// Start of page: " + std::to_string(page));
        AppendLine(text, kColumnHeaderLine);
        for (std::size_t row = 0; row < kLinesPerPage; ++row) {
            const std::size_t first = page * kEepromPageSize + row * kBytesPerDataLine;
            // "XX XX ... XX", made whole and appended at once.
            char line[kBytesPerDataLine * 3];
            for (std::size_t column = 0; column < kBytesPerDataLine; ++column) {
                const std::uint8_t value = image[first + column];
                line[column * 3] = kHexDigits[value >> 4];
                line[column * 3 + 1] = kHexDigits[value & 0x0F];
                line[column * 3 + 2] = ' ';
            }
            text.append(line, kBytesPerDataLine * 3 - 1);
            text += kDumpLineEnd;
        }
    }
    return text;
}

std::string FormatRegisterDump(std::string_view path, const std::tm& timeStamp,
                               const RegisterValueSource& valueOf) {
    std::string text;
    AppendCommonHeader(text, path, timeStamp);
    AppendLine(text, kColumnHeaderLine);
    for (std::size_t registerNumber = 0; registerNumber < kDumpRegisterCount; ++registerNumber) {
        AppendHexByte(text, valueOf(static_cast<std::uint8_t>(registerNumber)));
        text += ' ';
        if (registerNumber % kBytesPerDataLine == kBytesPerDataLine - 1) {
            text += kDumpLineEnd;
        }
    }
    return text;
}

// Follows the C library's scanf: a sign alone is no number, while "0x" without digits is the
// number 0 with the "x" consumed. Numbers wider than 64 bits also give their low eight bits
// (scanf on some platforms would saturate them to 0xFF instead).
std::size_t ParseDataLine(std::string_view line, DataLineValues& values) {
    std::size_t count = 0;
    std::size_t position = 0;
    while (count < values.size()) {
        while (position < line.size() && IsCSpace(line[position])) {
            ++position;
        }
        bool negative = false;
        if (position < line.size() && (line[position] == '+' || line[position] == '-')) {
            negative = line[position] == '-';
            ++position;
        }
        std::size_t digits = 0;
        std::uint8_t value = 0;
        if (position < line.size() && line[position] == '0') {
            ++digits;
            ++position;
            if (position < line.size() && (line[position] == 'x' || line[position] == 'X')) {
                ++position;
            }
        }
        for (int digit; position < line.size() && (digit = HexDigitValue(line[position])) >= 0;
             ++position) {
            value = static_cast<std::uint8_t>(value * 16 + digit);
            ++digits;
        }
        if (digits == 0) {
            break;
        }
        values[count++] = negative ? static_cast<std::uint8_t>(-value) : value;
    }
    return count;
}

void DumpTextReader::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        if (carriageReturnPending_) {
            carriageReturnPending_ = false;
            if (bytes.front() == '\n') {
                EndLine();
                bytes.remove_prefix(1);
                continue;
            }
            Append("\r");
        }
        const std::size_t stop = FindLineBreak(bytes);
        Append(bytes.substr(0, stop));
        if (stop == std::string_view::npos) {
            return;
        }
        if (bytes[stop] == '\r') {
            carriageReturnPending_ = true;
        } else {
            EndLine();
        }
        bytes.remove_prefix(stop + 1);
    }
}

EepromImage DumpTextReader::Finish() {
    if (carriageReturnPending_) {
        carriageReturnPending_ = false;
        Append("\r");
    }
    if (!line_.empty()) {
        EndLine();
    }
    EepromImage image = image_;
    *this = DumpTextReader();
    return image;
}

// A line longer than the reader takes at once goes on as a line of its own.
void DumpTextReader::Append(std::string_view characters) {
    while (!characters.empty()) {
        if (line_.size() == kMaxDumpLineLength) {
            EndLine();
        }
        const std::string_view fitting = characters.substr(0, kMaxDumpLineLength - line_.size());
        line_ += fitting;
        characters.remove_prefix(fitting.size());
    }
}

void DumpTextReader::EndLine() {
    TakeLine(line_);
    line_.clear();
}

void DumpTextReader::TakeLine(std::string_view line) {
    if (IsSkippedLine(line) || writePosition_ >= image_.size()) {
        return;
    }
    DataLineValues values{};
    const std::size_t count = ParseDataLine(line, values);
    for (std::size_t place = 0; place < count; ++place) {
        image_[writePosition_ + place] = values[place];
    }
    writePosition_ += kBytesPerDataLine;
}

EepromImage ParseDumpText(std::string_view text) {
    DumpTextReader reader;
    reader.Feed(text);
    return reader.Finish();
}

}  // namespace t9l53
