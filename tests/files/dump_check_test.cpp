// The check that a file holds a dump before anything of it reaches the camera: which files it
// takes, which it refuses and where, and that what it takes the reader reads alike.
#include "dump_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "time_stamp.h"

namespace t9l53 {
namespace {

EepromImage PatternImage() {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 29 + 3) ^ (i >> 6));
    }
    return image;
}

std::string EepromText() {
    return FormatEepromDump("/home/tech/camera.rgf", PatternImage(),
                            testing::TimeStamp(2026, 12, 16, 14, 22, 33));
}

std::string RegisterText() {
    return FormatRegisterDump("registers.rgf", testing::TimeStamp(2026, 12, 16, 14, 22, 33),
                              [](std::uint8_t r) { return static_cast<std::uint8_t>(r * 3); });
}

std::string DataLine(int first = 0) {
    std::string line;
    for (int i = 0; i < 16; ++i) {
        char value[4];
        std::snprintf(value, sizeof value, "%02X", (first + i) & 0xFF);
        line += (i > 0 ? " " : "") + std::string(value);
    }
    return line;
}

std::string DataLines(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += DataLine(k) + "\r\n";
    }
    return text;
}

std::string WithLf(std::string text) {
    std::string lf;
    for (char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    return lf;
}

struct Accepted {
    const char* name;
    std::string text;
    DumpForm form;
};

TEST(DumpCheck, FilesOfOurWritersAndTheirVariantsAreTakenAsTheReaderReadsThem) {
    const std::vector<Accepted> cases = {
        {"EEPROM form", EepromText(), DumpForm::Eeprom},
        {"EEPROM form, LF", WithLf(EepromText()), DumpForm::Eeprom},
        {"register form", RegisterText(), DumpForm::Register},
        {"register form, LF", WithLf(RegisterText()), DumpForm::Register},
        {"EEPROM form with an empty line and data lines after the 64th",
         EepromText() + "\r\n" + DataLines(3) + "\r\n", DumpForm::Eeprom},
        {"register form with empty lines at the end", RegisterText() + "\r\n\r\n",
         DumpForm::Register},
        {"no line end after the last line", DataLines(15) + DataLine(), DumpForm::Register},
        {"lower case, tabs, several blanks",
         "// hand made\n" + WithLf(DataLines(15)) +
             "0a\t0b  0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 1f\t \n",
         DumpForm::Register},
        {"blank-only lines anywhere", "   \n" + DataLines(8) + "  \t \r\n" + DataLines(8),
         DumpForm::Register},
        {"a line of 999 characters",
         std::string("//") + std::string(997, 'x') + "\r\n" + DataLines(16), DumpForm::Register},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpCheckResult check = CheckDumpText(c.text);
        EXPECT_EQ(check.form, c.form) << "line " << check.line << ": " << check.reason;
        EXPECT_EQ(check.image, ParseDumpText(c.text));
    }
    EXPECT_EQ(CheckDumpText(EepromText()).image, PatternImage());
}

struct Refused {
    const char* name;
    std::string text;
    std::size_t line;
    const char* reason;
};

TEST(DumpCheck, FilesThatHoldNoDumpAreRefusedAtTheirFirstBadLine) {
    const std::string header = "// Settings file: x.rgf\r\n// Date & Time: 16-12-2026 14:22:33\r\n";
    std::string binary;
    for (int i = 0; i < 256; ++i) {
        binary += static_cast<char>(i * 7 + 1);
    }
    const std::vector<Refused> cases = {
        {"empty", "", 1,
         "the file ends after 0 data lines; a register dump has 16 data lines, an EEPROM dump 64"},
        {"comments only", header, 2,
         "the file ends after 0 data lines; a register dump has 16 data lines, an EEPROM dump 64"},
        {"text", "garbage\n", 1, "item 1 is not a two-digit hexadecimal value"},
        {"binary", binary, 1, "item 1 is not a two-digit hexadecimal value"},
        {"15 data lines", header + DataLines(15), 17,
         "the file ends after 15 data lines; a register dump has 16 data lines, an EEPROM dump 64"},
        {"17 data lines", header + DataLines(17), 19,
         "a 17th data line, but the file ends after 17 data lines; a register dump has 16 data "
         "lines, an EEPROM dump 64"},
        {"40 data lines", header + DataLines(40), 19,
         "a 17th data line, but the file ends after 40 data lines; a register dump has 16 data "
         "lines, an EEPROM dump 64"},
        // A file marked as an EEPROM dump must hold all 64 data lines.
        {"EEPROM dump cut after page 0",
         "// Version 1.23 \r\n// Start of page: 0\r\n" + DataLines(16), 18,
         "an EEPROM dump cut short: the file ends after 16 of its 64 data lines"},
        {"EEPROM dump marked by a page line only", "// Start of page: 2\r\n" + DataLines(40), 41,
         "an EEPROM dump cut short: the file ends after 40 of its 64 data lines"},
        {"EEPROM dump of its header only", "// Version 0.0 \r\n", 1,
         "an EEPROM dump cut short: the file ends after 0 of its 64 data lines"},
        {"63 data lines", DataLines(63), 17,
         "a 17th data line, but the file ends after 63 data lines; a register dump has 16 data "
         "lines, an EEPROM dump 64"},
        {"a short data line", header + DataLines(5) + "00 01 02\r\n" + DataLines(10), 8,
         "holds 3 values; a data line has 16"},
        {"a line of 17 values", header + DataLines(3) + DataLine() + " 10\r\n" + DataLines(12), 6,
         "holds more than 16 values; a data line has 16"},
        {"a three-digit value", DataLines(2) + "1FF" + DataLine().substr(2) + "\n" + DataLines(13),
         3, "item 1 is not a two-digit hexadecimal value"},
        {"a 0x prefix", "0x00" + DataLine().substr(2) + "\n" + DataLines(15), 1,
         "item 1 is not a two-digit hexadecimal value"},
        {"a single slash", DataLines(4) + "/\n" + DataLines(12), 5,
         "item 1 is not a two-digit hexadecimal value"},
        {"an indented data line", DataLines(4) + " " + DataLine() + "\n" + DataLines(12), 5,
         "begins with a blank, so its values would not be read"},
        {"an empty line between data lines", header + DataLines(8) + "\r\n" + DataLines(8), 11,
         "an empty line between data lines (it would shift the rows after it)"},
        {"an empty line before the data", "\n" + DataLines(16), 1,
         "an empty line between data lines (it would shift the rows after it)"},
        {"garbage after the 64th data line", EepromText() + "more\r\n", 84,
         "item 1 is not a two-digit hexadecimal value"},
        {"a line of 1000 characters", "//" + std::string(998, 'x') + "\n" + DataLines(16), 1,
         "longer than 999 characters"},
        {"a stray carriage return", DataLines(3) + DataLine() + "\r\r\n" + DataLines(12), 4,
         "item 16 is not a two-digit hexadecimal value"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpCheckResult check = CheckDumpText(c.text);
        EXPECT_FALSE(check.Accepted());
        EXPECT_EQ(check.form, DumpForm::None);
        EXPECT_EQ(check.line, c.line);
        EXPECT_EQ(check.reason, c.reason);
        EXPECT_EQ(check.image, EepromImage{});
    }
}

int HexValue(char character) {
    const std::string digits = "0123456789abcdef";
    const std::size_t at =
        digits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(character))));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Every byte value put at every place of a data line (and after its end): the line is taken
// only where a digit stays a digit and a separator a blank or tab, and then gives its values.
TEST(DumpCheck, DataLinesWithAnyOneCharacterChangedAreJudgedByTheirItems) {
    const std::string written = "0A 1b C2 d3 E4 F5 60 79 88 97 A6 b5 C4 D3 e2 F1";
    constexpr std::size_t kChangedLine = 5;
    for (std::size_t place = 0; place <= written.size(); ++place) {
        for (int byte = 1; byte < 256; ++byte) {
            const char character = static_cast<char>(byte);
            if (character == '\n') {
                continue;  // another line
            }
            std::string line = written;
            if (place == written.size()) {
                line += character;
            } else {
                line[place] = character;
            }
            const bool separator = place % 3 == 2;
            const bool takes =
                separator ? character == ' ' || character == '\t' : HexValue(character) >= 0;
            const std::string text = DataLines(kChangedLine - 1) + line + "\r\n" +
                                     DataLines(kRegisterFormDataLines - kChangedLine);
            const DumpCheckResult check = CheckDumpText(text);
            SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(place));
            ASSERT_EQ(check.Accepted(), takes) << check.reason;
            if (!takes) {
                ASSERT_EQ(check.line, kChangedLine);
                continue;
            }
            for (std::size_t item = 0; item < kBytesPerDataLine; ++item) {
                ASSERT_EQ(check.image[(kChangedLine - 1) * kBytesPerDataLine + item],
                          HexValue(line[item * 3]) * 16 + HexValue(line[item * 3 + 1]));
            }
            ASSERT_EQ(check.image, ParseDumpText(text));
        }
    }
}

TEST(DumpCheck, PiecesOfAnySizeCheckAsTheWholeText) {
    const std::vector<std::string> texts = {EepromText(), RegisterText(),
                                            DataLines(5) + "00 01\r\n" + DataLines(11),
                                            "//" + std::string(2000, 'y') + "\r\n" + DataLines(16)};
    for (const std::string& text : texts) {
        const DumpCheckResult whole = CheckDumpText(text);
        for (std::size_t size : {1u, 2u, 7u, 1000u}) {
            DumpContentCheck check;
            for (std::size_t at = 0; at < text.size(); at += size) {
                check.Feed(std::string_view(text).substr(at, size));
            }
            const DumpCheckResult pieces = check.Finish();
            EXPECT_EQ(pieces.form, whole.form) << size;
            EXPECT_EQ(pieces.line, whole.line) << size;
            EXPECT_EQ(pieces.image, whole.image) << size;
        }
    }
}

// Neither an endless line nor an endless text is taken to its end: the check says no as soon as
// the line, or the text, is longer than any dump's can be.
TEST(DumpCheck, AnOverlongLineOrTextIsRefusedAsSoonAsItIsSeen) {
    const std::string comment = "//" + std::string(98, 'c') + "\n";
    const struct {
        const char* name;
        std::string fed;  // fed in one piece, with no line end after it
        std::size_t line;
        std::string reason;
    } cases[] = {
        {"a line of 1001 characters so far", DataLines(3) + "//" + std::string(999, 'x'), 4,
         "longer than 999 characters"},
        {"more bytes than any dump",
         [&] {
             std::string text;
             while (text.size() <= kMaxDumpFileBytes) {
                 text += comment;
             }
             return text;
         }(),
         0, "larger than 1048576 bytes; no dump is that large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DumpContentCheck check;
        check.Feed(c.fed);
        EXPECT_TRUE(check.Refused());
        const DumpCheckResult result = check.Finish();
        EXPECT_FALSE(result.Accepted());
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.reason, c.reason);
    }
    // A text just short of the limit is judged by its lines as ever.
    std::string text = DataLines(16);
    while (text.size() + comment.size() <= kMaxDumpFileBytes) {
        text += comment;
    }
    EXPECT_EQ(CheckDumpText(text).form, DumpForm::Register);
}

TEST(DumpCheck, TheRefusalNamesFileAndLine) {
    const DumpCheckResult check = CheckDumpText("garbage\n");
    EXPECT_EQ(DumpRefusalText("bad.rgf", check),
              "bad.rgf is not a dump file: line 1: item 1 is not a two-digit hexadecimal value; "
              "nothing written");
    EXPECT_EQ(DumpRefusalText("big.rgf", TooLargeForDump()),
              "big.rgf is not a dump file: larger than 1048576 bytes; no dump is that large; "
              "nothing written");
}

}  // namespace
}  // namespace t9l53
