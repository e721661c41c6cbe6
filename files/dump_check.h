// Whether a file holds a register dump at all, before any of it reaches the camera. The reader
// takes anything (a line it cannot parse is a row of zeros), so a text file, an empty file or a
// file cut short would otherwise be written into the EEPROM as zeros.
//
// Accepted: "//" comment lines, lines of blanks only, and data lines of sixteen values of two
// hexadecimal digits separated by blanks or tabs (trailing blanks allowed, as the register form
// writes them); either exactly 16 data lines (register form) or at least 64 (EEPROM form, the
// lines after the 64th unused). An empty line counts as a row of zeros for the reader, so it
// is accepted only where no data line follows it. A file whose comments mark it as an EEPROM
// dump (a version or page line) needs all 64 data lines: cut short, it would otherwise pass
// as a register dump and clear the calibration pages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dump_format.h"

namespace t9l53 {

enum class DumpForm {
    None,      // refused
    Register,  // 16 data lines: page 0 of the image
    Eeprom,    // 64 data lines (or more): the whole image
};

inline constexpr std::size_t kRegisterFormDataLines = kDumpRegisterCount / kBytesPerDataLine;
inline constexpr std::size_t kEepromFormDataLines = kEepromImageSize / kBytesPerDataLine;
// A dump written by this program is about 4 KiB; a file far larger is something else, refused
// before it is read rather than read to its end.
inline constexpr std::size_t kMaxDumpFileBytes = std::size_t{1} << 20;

struct DumpCheckResult {
    DumpForm form = DumpForm::None;
    std::size_t line = 0;  // refused: the first offending line, counted from 1; 0: the whole file
    std::string reason;    // refused: what is wrong with it
    EepromImage image{};   // accepted: the image the data lines give

    bool Accepted() const { return form != DumpForm::None; }
};

// Checks dump text fed in pieces of any size. Lines end in LF or CR LF.
class DumpContentCheck {
  public:
    void Feed(std::string_view bytes);
    // Ends the text; the check then starts over.
    DumpCheckResult Finish();
    // Whether a line already refused the file (nothing later can change that).
    bool Refused() const { return !result_.reason.empty(); }

  private:
    void TakeLine(std::string_view line);
    void Refuse(std::size_t line, std::string reason);

    std::string line_;
    bool lineTooLong_ = false;
    std::size_t bytes_ = 0;
    std::size_t lineNumber_ = 0;
    std::size_t dataLines_ = 0;
    std::size_t seventeenthLine_ = 0;
    std::size_t pendingEmptyLine_ = 0;  // an empty line not yet followed by a data line
    bool eepromMarks_ = false;          // a version or page line of the EEPROM form was seen
    DumpCheckResult result_;
};

DumpCheckResult CheckDumpText(std::string_view text);

// A file refused as a whole: larger than any dump (kMaxDumpFileBytes).
DumpCheckResult TooLargeForDump();

// "PATH is not a register dump: line N: REASON; nothing written" for a refused file (without
// the line for a file refused as a whole).
std::string DumpRefusalText(const std::string& path, const DumpCheckResult& check);

}  // namespace t9l53
