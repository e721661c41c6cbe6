#include "dump_check.h"

#include <algorithm>

#include "dump_characters.h"

namespace t9l53 {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBlanksOrReturn = " \t\r";
// Comment lines only the EEPROM form has.
constexpr std::string_view kEepromFormMarks[] = {"// Version ", "// Start of page:"};

bool IsBlankOnly(std::string_view line) {
    return line.find_first_not_of(kBlanksOrReturn) == std::string_view::npos;
}

// Splits a data line into its sixteen values; on failure says what is wrong.
bool ParseStrictDataLine(std::string_view line, DataLineValues& values, std::string& reason) {
    // The form the program writes, judged whole; only blanks may follow it.
    constexpr std::size_t kEven = dump_characters::kEvenLineLength;
    if (line.size() >= kEven && line.find_first_not_of(kBlanks, kEven) == std::string_view::npos &&
        dump_characters::ReadEvenDataLine(line, dump_characters::Separators::Blank, values)) {
        return true;
    }
    std::size_t count = 0;
    std::size_t position = line.find_first_not_of(kBlanks);
    while (position != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(kBlanks, position), line.size());
        const std::string_view item = line.substr(position, end - position);
        if (count == values.size()) {
            reason = "holds more than 16 values; a data line has 16";
            return false;
        }
        const int high = item.size() == 2 ? HexDigitValue(item[0]) : -1;
        const int low = item.size() == 2 ? HexDigitValue(item[1]) : -1;
        if (high < 0 || low < 0) {
            reason = "item " + std::to_string(count + 1) + " is not a two-digit hexadecimal value";
            return false;
        }
        values[count++] = static_cast<std::uint8_t>(high * 16 + low);
        position = line.find_first_not_of(kBlanks, end);
    }
    if (count < values.size()) {
        reason = "holds " + std::to_string(count) + " values; a data line has 16";
        return false;
    }
    return true;
}

std::string FormsText() {
    return "a register dump has " + std::to_string(kRegisterFormDataLines) +
           " data lines, an EEPROM dump " + std::to_string(kEepromFormDataLines);
}

}  // namespace

void DumpContentCheck::Feed(std::string_view bytes) {
    bytes_ += bytes.size();
    if (bytes_ > kMaxDumpFileBytes && !Refused()) {
        result_ = TooLargeForDump();
        return;
    }
    while (!bytes.empty() && !Refused()) {
        const std::size_t stop = bytes.find('\n');
        // A whole line in this piece is judged where it lies.
        if (line_.empty() && stop <= kMaxDumpLineLength + 1) {
            std::string_view line(bytes.data(), stop);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            TakeLine(line);
            bytes.remove_prefix(stop + 1);
            continue;
        }
        // A line that goes on in the next piece and still fits.
        if (stop == std::string_view::npos &&
            line_.size() + bytes.size() <= kMaxDumpLineLength + 1) {
            line_.append(bytes.data(), bytes.size());
            return;
        }
        const std::string_view piece = bytes.substr(0, stop);
        // One character more than a line may hold, to tell a CR before the LF from an overlong
        // line; the rest of an overlong line is not kept.
        const std::size_t room =
            kMaxDumpLineLength + 1 - std::min(line_.size(), kMaxDumpLineLength + 1);
        line_ += piece.substr(0, room);
        lineTooLong_ = lineTooLong_ || piece.size() > room;
        // An overlong line is refused where it is found, not read to its end.
        if (lineTooLong_) {
            TakeLine(line_);
            return;
        }
        if (stop == std::string_view::npos) {
            return;
        }
        if (line_.ends_with('\r')) {
            line_.pop_back();
        }
        TakeLine(line_);
        line_.clear();
        lineTooLong_ = false;
        bytes.remove_prefix(stop + 1);
    }
}

DumpCheckResult DumpContentCheck::Finish() {
    if (!line_.empty() || lineTooLong_) {
        TakeLine(
            line_);  // a last line without a line end; a CR in it stays, as the reader keeps it
    }
    if (!Refused()) {
        if (eepromMarks_ && dataLines_ < kEepromFormDataLines) {
            Refuse(std::max<std::size_t>(lineNumber_, 1),
                   "an EEPROM dump cut short: the file ends after " + std::to_string(dataLines_) +
                       " of its " + std::to_string(kEepromFormDataLines) + " data lines");
        } else if (dataLines_ == kRegisterFormDataLines) {
            result_.form = DumpForm::Register;
        } else if (dataLines_ >= kEepromFormDataLines) {
            result_.form = DumpForm::Eeprom;
        } else if (dataLines_ < kRegisterFormDataLines) {
            Refuse(std::max<std::size_t>(lineNumber_, 1), "the file ends after " +
                                                              std::to_string(dataLines_) +
                                                              " data lines; " + FormsText());
        } else {
            Refuse(seventeenthLine_, "a 17th data line, but the file ends after " +
                                         std::to_string(dataLines_) + " data lines; " +
                                         FormsText());
        }
    }
    DumpCheckResult result = std::move(result_);
    if (!result.Accepted()) {
        result.image = {};
    }
    *this = DumpContentCheck();
    return result;
}

void DumpContentCheck::Refuse(std::size_t line, std::string reason) {
    result_.line = line;
    result_.reason = std::move(reason);
}

void DumpContentCheck::TakeLine(std::string_view line) {
    ++lineNumber_;
    if (Refused()) {
        return;
    }
    if (lineTooLong_ || line.size() > kMaxDumpLineLength) {
        Refuse(lineNumber_, "longer than " + std::to_string(kMaxDumpLineLength) + " characters");
        return;
    }
    if (line.starts_with("//")) {
        eepromMarks_ = eepromMarks_ || std::ranges::any_of(kEepromFormMarks, [&](auto mark) {
                           return line.starts_with(mark);
                       });
        return;
    }
    // The reader skips a line that begins with a blank: harmless when it holds nothing else,
    // but data written that way would silently be lost.
    if (line.starts_with(' ')) {
        if (!IsBlankOnly(line)) {
            Refuse(lineNumber_, "begins with a blank, so its values would not be read");
        }
        return;
    }
    const bool inImage = dataLines_ < kEepromFormDataLines;
    // The reader takes an empty line as a row of zeros, moving every later row down by one.
    if (IsBlankOnly(line)) {
        if (inImage && pendingEmptyLine_ == 0) {
            pendingEmptyLine_ = lineNumber_;
        }
        return;
    }
    DataLineValues values{};
    std::string reason;
    if (!ParseStrictDataLine(line, values, reason)) {
        Refuse(lineNumber_, reason);
        return;
    }
    if (inImage && pendingEmptyLine_ != 0) {
        Refuse(pendingEmptyLine_,
               "an empty line between data lines (it would shift the rows after it)");
        return;
    }
    if (inImage) {
        std::copy(
            values.begin(), values.end(),
            result_.image.begin() + static_cast<std::ptrdiff_t>(dataLines_ * kBytesPerDataLine));
    }
    ++dataLines_;
    if (dataLines_ == kRegisterFormDataLines + 1) {
        seventeenthLine_ = lineNumber_;
    }
}

DumpCheckResult CheckDumpText(std::string_view text) {
    DumpContentCheck check;
    check.Feed(text);
    return check.Finish();
}

DumpCheckResult TooLargeForDump() {
    DumpCheckResult result;
    result.reason =
        "larger than " + std::to_string(kMaxDumpFileBytes) + " bytes; no dump is that large";
    return result;
}

std::string DumpRefusalText(const std::string& path, const DumpCheckResult& check) {
    const std::string where = check.line == 0 ? "" : "line " + std::to_string(check.line) + ": ";
    return path + " is not a dump file: " + where + check.reason + "; nothing written";
}

}  // namespace t9l53
