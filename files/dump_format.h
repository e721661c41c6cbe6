// The text of register dump files: "//" comment lines and rows of sixteen hexadecimal bytes,
// in an EEPROM form (1024 bytes in four pages) and a register form (256 register values).
// One reader serves both forms and always yields a 1024-byte EEPROM image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace t9l53 {

inline constexpr std::size_t kEepromImageSize = 1024;
inline constexpr std::size_t kEepromPageSize = 256;
inline constexpr std::size_t kDumpRegisterCount = 256;
inline constexpr std::size_t kBytesPerDataLine = 16;
// The reader takes a longer line as several lines of at most this many characters.
inline constexpr std::size_t kMaxDumpLineLength = 999;
// Files move between Windows and Linux machines, so every line ends in CR LF on disk.
inline constexpr std::string_view kDumpLineEnd = "\r\n";

using EepromImage = std::array<std::uint8_t, kEepromImageSize>;
using DataLineValues = std::array<std::uint8_t, kBytesPerDataLine>;

// Gives the value of one register; asked for registers 0x00 to 0xFF in order, once each, while
// the text is formatted (the caller may read each register from the camera at that moment).
using RegisterValueSource = std::function<std::uint8_t(std::uint8_t registerNumber)>;

// The whole file text of each form. `path` is named in the first line; `timeStamp` is the local
// time of the save.
std::string FormatEepromDump(std::string_view path, const EepromImage& image,
                             const std::tm& timeStamp);
// The same into `text` (its content replaced, its storage kept for the next text).
void FormatEepromDump(std::string& text, std::string_view path, const EepromImage& image,
                      const std::tm& timeStamp);
std::string FormatRegisterDump(std::string_view path, const std::tm& timeStamp,
                               const RegisterValueSource& valueOf);

// The value of one hexadecimal digit of either case, or -1 for any other character.
int HexDigitValue(char character);

// Parses a data line as C's sscanf with sixteen "%hhX" conversions would: each number skips
// leading white space, may carry a sign and a "0x"/"0X" prefix, and gives its low eight bits;
// parsing stops at the first item that is not a number. Stores the numbers found at the front
// of `values` and returns how many there were (0 to 16).
std::size_t ParseDataLine(std::string_view line, DataLineValues& values);

// Reads dump text fed in pieces of any size, as the file reader does.
class DumpTextReader {
  public:
    void Feed(std::string_view bytes);
    // Ends the text (a last line without a line end still counts) and gives the image; the
    // reader then starts over with a new, empty image.
    EepromImage Finish();

  private:
    void Append(std::string_view characters);
    void EndLine();
    void TakeLine(std::string_view line);

    EepromImage image_{};
    std::size_t writePosition_ = 0;
    std::string line_;
    bool carriageReturnPending_ = false;
};

EepromImage ParseDumpText(std::string_view text);

}  // namespace t9l53
