#include "dump_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "dump_characters.h"

namespace t9l53 {

namespace {

using dump_characters::OneCharacter;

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
constexpr std::size_t kDataLineLength = kBytesPerDataLine * 3 - 1;  // "XX XX ... XX"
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

// The upper-case digit of a value 0 to 15, computed (10 and above gain the 7 characters between
// '9' and 'A').
char HexDigit(unsigned value) {
    return static_cast<char>('0' + value + (value + 6) / 16 * 7);
}

void AppendDecimal(std::string& text, std::size_t value) {
    char digits[20];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    text.append(std::begin(digits), end);
}

bool IsUtf8Continuation(char character) {
    return (static_cast<unsigned char>(character) & 0xC0) == 0x80;
}

// The path as it can stand in the first line: a line break in a file name would turn the rest
// of the name into a data line, and a line longer than the reader takes at once would do the
// same, so breaks are replaced and an over-long path keeps only its end.
void AppendSettingsFileLine(std::string& text, std::string_view path) {
    const std::size_t room = kMaxDumpLineLength - kSettingsFilePrefix.size();
    text += kSettingsFilePrefix;
    if (path.size() > room) {
        std::size_t start = path.size() - (room - kEllipsis.size());
        while (start < path.size() && IsUtf8Continuation(path[start])) {
            ++start;
        }
        text += kEllipsis;
        path.remove_prefix(start);
    }
    const std::size_t pathStart = text.size();
    text += path;
    for (const char lineBreak : {'\r', '\n'}) {
        for (std::size_t at = pathStart; (at = text.find(lineBreak, at)) != std::string::npos;
             ++at) {
            text[at] = '?';
        }
    }
    text += kDumpLineEnd;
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
    AppendSettingsFileLine(text, path);
    AppendLine(text, DateTimeLine(timeStamp));
    AppendLine(text, kRuleLine);
}

bool IsCSpace(char character) {
    return dump_characters::CSpaces(OneCharacter(character)) != 0;
}

// Character by character: a string comparison here would be intercepted for every line.
bool IsSkippedLine(std::string_view line) {
    return line.starts_with(' ') || (line.starts_with('/') && line.size() > 1 && line[1] == '/');
}

}  // namespace

int HexDigitValue(char character) {
    const dump_characters::Word lane = OneCharacter(character);
    return dump_characters::HexDigits(lane) != 0
               ? static_cast<int>(dump_characters::HexValues(lane))
               : -1;
}

std::string FormatEepromDump(std::string_view path, const EepromImage& image,
                             const std::tm& timeStamp) {
    std::string text;
    FormatEepromDump(text, path, image, timeStamp);
    return text;
}

void FormatEepromDump(std::string& text, std::string_view path, const EepromImage& image,
                      const std::tm& timeStamp) {
    text.clear();
    // The whole text in one allocation: the comment lines and the data lines.
    text.reserve(kEepromTextHeaderRoom + kEepromImageSize * 3 +
                 kEepromImageSize / kBytesPerDataLine * 2);
    AppendCommonHeader(text, path, timeStamp);
    text += "// Version ";
    AppendDecimal(text, image[kVersionMajorIndex]);
    text += '.';
    AppendDecimal(text, image[kVersionMinorIndex]);
    AppendLine(text, " ");
    for (std::string_view note : kEepromNoteLines) {
        AppendLine(text, note);
    }
    AppendLine(text, kRuleLine);
    for (std::size_t page = 0; page < kEepromPageCount; ++page) {
        text += "// Start of page: ";
        AppendDecimal(text, page);
        text += kDumpLineEnd;
        AppendLine(text, kColumnHeaderLine);
        for (std::size_t row = 0; row < kLinesPerPage; ++row) {
            const std::size_t first = page * kEepromPageSize + row * kBytesPerDataLine;
            // "XX XX ... XX" and the line end, made whole and appended at once; the unrolled loop
            // indexes with constants only.
            std::uint8_t bytes[kBytesPerDataLine];
            std::memcpy(bytes, image.data() + first, sizeof bytes);
            char line[kDataLineLength + kDumpLineEnd.size()];
#pragma GCC unroll 16
            for (std::size_t column = 0; column < kBytesPerDataLine; ++column) {
                line[column * 3] = HexDigit(bytes[column] >> 4);
                line[column * 3 + 1] = HexDigit(bytes[column] & 0x0F);
                line[column * 3 + 2] = ' ';
            }
            kDumpLineEnd.copy(line + kDataLineLength, kDumpLineEnd.size());
            text.append(line, sizeof line);
        }
    }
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
    // The form the program writes, read whole: the sixteenth value ends where no digit follows.
    if (dump_characters::ReadEvenDataLine(line, dump_characters::Separators::CSpace, values)) {
        return values.size();
    }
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

// Lines end in LF; one CR before it belongs to the line end, any other CR to the line. The end
// is found with memchr: the text is read a line at a time, not a character at a time.
void DumpTextReader::Feed(std::string_view bytes) {
    // Nothing after the last row of the image changes it.
    while (!bytes.empty() && writePosition_ < image_.size()) {
        if (carriageReturnPending_) {
            carriageReturnPending_ = false;
            if (bytes.front() == '\n') {
                EndLine();
                bytes.remove_prefix(1);
                continue;
            }
            Append("\r");
        }
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (found == nullptr) {
            // The line goes on in the next piece; a CR at the end may yet be part of its end.
            carriageReturnPending_ = bytes.back() == '\r';
            if (carriageReturnPending_) {
                bytes.remove_suffix(1);
            }
            Append(bytes);
            return;
        }
        const std::size_t stop =
            static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        std::string_view line(bytes.data(), stop);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line_.empty() && line.size() <= kMaxDumpLineLength) {
            TakeLine(line);  // a whole line in this piece is read where it lies
        } else {
            Append(line);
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
    if (line_.size() + characters.size() <= kMaxDumpLineLength) {
        line_.append(characters.data(), characters.size());
        return;
    }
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
    std::memcpy(image_.data() + writePosition_, values.data(), count);
    writePosition_ += kBytesPerDataLine;
}

EepromImage ParseDumpText(std::string_view text) {
    DumpTextReader reader;
    reader.Feed(text);
    return reader.Finish();
}

}  // namespace t9l53
