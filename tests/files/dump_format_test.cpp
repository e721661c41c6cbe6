#include "dump_format.h"

#include <gtest/gtest.h>

#include "time_stamp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace t9l53 {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::tm FixedTime() {
    return testing::TimeStamp(2026, 3, 7, 9, 5, 3);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

EepromImage CountingImage() {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    return image;
}

// ---- data lines ---------------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string line;
    Bytes values;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class DataLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DataLineTest, ParsesLikeSixteenHexConversions) {
    const LineCase& c = GetParam();
    DataLineValues values{};
    const std::size_t count = ParseDataLine(c.line, values);
    EXPECT_EQ(Bytes(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)), c.values);
    for (std::size_t place = count; place < values.size(); ++place) {
        EXPECT_EQ(values[place], 0) << "place " << place << " was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DumpFormat, DataLineTest,
    ::testing::Values(
        LineCase{"TwoNumbers", "12 34", {0x12, 0x34}},
        LineCase{"Prefixes", "0x12 0X34", {0x12, 0x34}}, LineCase{"LowEightBits", "1FF", {0xFF}},
        LineCase{"LongNumberLowEightBits", "ABCDE12", {0x12}},
        LineCase{"WiderThan64Bits", "123456789ABCDEF0123", {0x23}},
        LineCase{"NoNumberFirst", "zz 12", {}}, LineCase{"Empty", "", {}},
        LineCase{"LoneSlash", "/", {}}, LineCase{"MixedCase", "ab Cd eF", {0xAB, 0xCD, 0xEF}},
        LineCase{"PrefixAlone", "0x", {0x00}},
        LineCase{"PrefixAloneThenNumber", "0x 12", {0x00, 0x12}},
        LineCase{"PrefixThenNonHex", "0xzz 12", {0x00}}, LineCase{"PrefixTwice", "0x0x12", {0x00}},
        LineCase{"UpperPrefixDigits", "0XfE", {0xFE}}, LineCase{"PlusSign", "+12", {0x12}},
        LineCase{"MinusOne", "-1", {0xFF}}, LineCase{"NegativeWraps", "-12", {0xEE}},
        LineCase{"NegativeWithPrefix", "-0x12", {0xEE}}, LineCase{"SignAlone", "- 12", {}},
        LineCase{"SignThenPrefixAlone", "-0x", {0x00}},
        LineCase{"SignStartsTheNextNumber", "12+34-1", {0x12, 0x34, 0xFF}},
        LineCase{"NoBlankNeededBeforeOtherText", "12zz34", {0x12}},
        LineCase{"CommaEnds", "12,34", {0x12}},
        LineCase{"LeadingTabsAndSpaces", "\t \v\f12\t34", {0x12, 0x34}},
        LineCase{"TrailingCarriageReturn", "12 34\r", {0x12, 0x34}},
        LineCase{"NulEnds", std::string("12\0 34", 6), {0x12}},
        LineCase{"HighByteEnds", "12 \xC3\xA4 34", {0x12}},
        LineCase{"SixteenOfSeventeen",
                 "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10",
                 {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                  0x0D, 0x0E, 0x0F}},
        LineCase{"RegisterFormLine", "FF FE ", {0xFF, 0xFE}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Lines made of the pieces that matter to the conversion, read by the C library and by us.
TEST(DumpFormat, DataLinesParseAsTheCLibraryDoes) {
    static const char* const kPieces[] = {"0", "x", "X",  "1",  "F", "a", "9",  "0x", "0X", "+",
                                          "-", " ", "  ", "\t", "z", "/", "12", "ff", "\r", ","};
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::size_t> pieceIndex(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> pieceCount(0, 40);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        for (int n = pieceCount(random); n > 0; --n) {
            line += kPieces[pieceIndex(random)];
        }
        // The C library saturates numbers wider than 64 bits; we keep their low bits.
        std::size_t run = 0;
        bool tooWide = false;
        for (char character : line) {
            run = std::isxdigit(static_cast<unsigned char>(character)) ? run + 1 : 0;
            tooWide = tooWide || run > 15;
        }
        if (tooWide) {
            continue;
        }
        unsigned char expected[16] = {};
        int expectedCount = std::sscanf(
            line.c_str(),
            "%hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX\n",
            &expected[0], &expected[1], &expected[2], &expected[3], &expected[4], &expected[5],
            &expected[6], &expected[7], &expected[8], &expected[9], &expected[10], &expected[11],
            &expected[12], &expected[13], &expected[14], &expected[15]);
        expectedCount = expectedCount < 0 ? 0 : expectedCount;
        DataLineValues values{};
        const std::size_t count = ParseDataLine(line, values);
        ASSERT_EQ(count, static_cast<std::size_t>(expectedCount)) << "line \"" << line << '"';
        ASSERT_EQ(Bytes(values.begin(), values.end()), Bytes(expected, expected + 16))
            << "line \"" << line << '"';
        ++compared;
    }
    EXPECT_GT(compared, 10000);
}

// A line as the program writes it with every byte value put at every place (and after its end),
// read by the C library and by us: the line read whole must be read exactly as the character
// by character reading reads it.
TEST(DumpFormat, WrittenLinesWithAnyOneCharacterChangedParseAsTheCLibraryDoes) {
    const std::string written = "0A 1b C2 d3 E4 F5 60 79 88 97 A6 b5 C4 D3 e2 F1";
    for (std::size_t place = 0; place <= written.size(); ++place) {
        for (int byte = 1; byte < 256; ++byte) {
            std::string line = written;
            if (place == written.size()) {
                line += static_cast<char>(byte);
            } else {
                line[place] = static_cast<char>(byte);
            }
            unsigned char expected[16] = {};
            int expectedCount = std::sscanf(
                line.c_str(),
                "%hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX %hhX",
                &expected[0], &expected[1], &expected[2], &expected[3], &expected[4], &expected[5],
                &expected[6], &expected[7], &expected[8], &expected[9], &expected[10],
                &expected[11], &expected[12], &expected[13], &expected[14], &expected[15]);
            expectedCount = expectedCount < 0 ? 0 : expectedCount;
            DataLineValues values{};
            const std::size_t count = ParseDataLine(line, values);
            ASSERT_EQ(count, static_cast<std::size_t>(expectedCount))
                << "byte " << byte << " at " << place;
            ASSERT_EQ(Bytes(values.begin(), values.end()), Bytes(expected, expected + 16))
                << "byte " << byte << " at " << place;
        }
    }
}

// ---- whole texts --------------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::string text;
    Bytes start;  // the first bytes of the image; the rest must be zero
};

std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

// Zeros up to the last placed byte, with the placed bytes set.
Bytes Placed(std::initializer_list<std::pair<std::size_t, std::uint8_t>> placed) {
    Bytes bytes;
    for (const auto& [at, value] : placed) {
        bytes.resize(std::max(bytes.size(), at + 1), 0);
        bytes[at] = value;
    }
    return bytes;
}

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class DumpTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DumpTextTest, FillsTheImage) {
    const TextCase& c = GetParam();
    const EepromImage image = ParseDumpText(c.text);
    Bytes expected = c.start;
    expected.resize(kEepromImageSize, 0);
    EXPECT_EQ(Bytes(image.begin(), image.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    DumpFormat, DumpTextTest,
    ::testing::Values(
        TextCase{"CommentsAreSkipped", "// 11 22\r\n//\r\n33\r\n", Placed({{0, 0x33}})},
        TextCase{"IndentedLineIsSkipped", " 11 22\n33\n", Placed({{0, 0x33}})},
        TextCase{"TabLedLineIsData", "\t11 22\n", Placed({{0, 0x11}, {1, 0x22}})},
        TextCase{"LoneSlashIsARowOfZeros", "/\n33\n", Placed({{16, 0x33}})},
        TextCase{"EmptyLineIsARowOfZeros", "11\r\n\r\n33\r\n", Placed({{0, 0x11}, {32, 0x33}})},
        TextCase{"MalformedLineStillTakesARow", "zz\n33\n", Placed({{16, 0x33}})},
        TextCase{"LastLineWithoutLineEnd", "11\n22", Placed({{0, 0x11}, {16, 0x22}})},
        TextCase{"LoneCarriageReturnIsNoLineEnd", "11\r22\n33",
                 Placed({{0, 0x11}, {1, 0x22}, {16, 0x33}})},
        TextCase{"LineOf999CharactersIsOneLine", "AA" + Spaces(997) + "\n33\n",
                 Placed({{0, 0xAA}, {16, 0x33}})},
        TextCase{"CarriageReturnDoesNotCountTowardsTheLength", "AA" + Spaces(997) + "\r\n33\r\n",
                 Placed({{0, 0xAA}, {16, 0x33}})},
        TextCase{"LongerLineIsReadInPieces", "AA" + Spaces(997) + "BB" + Spaces(997) + "CC\n",
                 Placed({{0, 0xAA}, {16, 0xBB}, {32, 0xCC}})},
        TextCase{"CarriageReturnBeforeTheLineEndsCarriageReturnIsKept", "11\r\r\n22\n",
                 Placed({{0, 0x11}, {16, 0x22}})},
        TextCase{"CarriageReturnAfterAFullLineStartsTheNext", "AA" + Spaces(997) + "\rBB\n33\n",
                 Placed({{0, 0xAA}, {16, 0xBB}, {32, 0x33}})},
        TextCase{"PieceLedByABlankIsSkipped", "AA" + Spaces(998) + "BB\n33\n",
                 Placed({{0, 0xAA}, {16, 0x33}})},
        TextCase{"LongCommentGoesOnAsData", "//" + std::string(997, '-') + "12\n",
                 Placed({{0, 0x12}})},
        TextCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(DumpFormat, DataLinesAfterTheSixtyFourthAreIgnored) {
    std::string text = "// seventy data lines\n";
    for (int line = 0; line < 70; ++line) {
        char row[64];
        std::snprintf(row, sizeof row, "%02X %02X %02X\n", line, line + 1, 0xFF);
        text += row;
    }
    const EepromImage image = ParseDumpText(text);
    for (std::size_t line = 0; line < 64; ++line) {
        const std::size_t at = line * 16;
        ASSERT_EQ(image[at], line);
        ASSERT_EQ(image[at + 1], line + 1);
        ASSERT_EQ(image[at + 2], 0xFF);
        ASSERT_EQ(image[at + 3], 0x00);
    }
}

TEST(DumpFormat, ReadsTheSameWhateverPiecesTheTextArrivesIn) {
    std::string text = FormatEepromDump("/tmp/x.rgf", CountingImage(), FixedTime());
    text += "12\r";  // a last line ending in a lone carriage return
    const EepromImage whole = ParseDumpText(text);
    for (std::size_t pieceSize : {1u, 2u, 3u, 7u, 1000u}) {
        DumpTextReader reader;
        for (std::size_t at = 0; at < text.size(); at += pieceSize) {
            reader.Feed(std::string_view(text).substr(at, pieceSize));
        }
        EXPECT_EQ(reader.Finish(), whole) << "pieces of " << pieceSize;
    }
}

// ---- writing ------------------------------------------------------------------------------

TEST(DumpFormat, EepromFormHeaderIsExact) {
    EepromImage image{};
    image[0xEF] = 0x01;
    image[0xEE] = 0x17;
    const std::string text = FormatEepromDump("/home/tech/cam 1.rgf", image, FixedTime());
    const std::string header =
        "// Settings file: /home/tech/cam 1.rgf\r\n"
        "// Date & Time: 07-03-2026 09:05:03\r\n"
        "///////////////////////////////////////////////\r\n"
        "// Version 1.23 \r\n"
        "//             (version address: 0xA0 -> 0xEE,EF) (minor,major)\r\n"
        "//             (version address: 0xA2 -> 0xEE,EF) (minor,major)\r\n"
        "//\r\n"
        "//             (magic number: A0 -> 0xFF)\r\n"
        "//             (magic number: A1 -> 0xFF)\r\n"
        "//\r\n"
        "///////////////////////////////////////////////\r\n"
        "// Start of page: 0\r\n"
        "//  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F\r\n"
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
}

TEST(DumpFormat, EepromFormHasItsLinesInOrder) {
    EepromImage image{};
    for (std::size_t i = 0; i < 16; ++i) {
        image[i] = static_cast<std::uint8_t>(i);
    }
    image[1023] = 0xAB;
    const std::vector<std::string> lines =
        SplitLines(FormatEepromDump("a.rgf", image, FixedTime()));
    ASSERT_EQ(lines.size(), 83u);
    EXPECT_EQ(lines[13], "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    for (std::size_t page = 0; page < 4; ++page) {
        const std::size_t first = 11 + page * 18;
        EXPECT_EQ(lines[first], "// Start of page: " + std::to_string(page));
        EXPECT_EQ(lines[first + 1], "//  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F");
        for (std::size_t row = 0; row < 16; ++row) {
            EXPECT_EQ(lines[first + 2 + row].size(), 47u);
        }
    }
    EXPECT_EQ(lines[82], "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AB");
}

TEST(DumpFormat, RegisterFormIsExact) {
    std::vector<int> asked;
    const RegisterValueSource source = [&asked](std::uint8_t registerNumber) {
        asked.push_back(registerNumber);
        return static_cast<std::uint8_t>(registerNumber == 0xFF ? 0xC5 : registerNumber);
    };
    const std::string text = FormatRegisterDump("C:\\dumps\\regs.rgf", FixedTime(), source);
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "// Settings file: C:\\dumps\\regs.rgf");
    EXPECT_EQ(lines[1], "// Date & Time: 07-03-2026 09:05:03");
    EXPECT_EQ(lines[2], "///////////////////////////////////////////////");
    EXPECT_EQ(lines[3], "//  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F");
    EXPECT_EQ(lines[4], "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(lines[19], "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE C5 ");
    for (std::size_t row = 4; row < 20; ++row) {
        EXPECT_EQ(lines[row].size(), 48u);
    }
    ASSERT_EQ(asked.size(), 256u);
    for (int registerNumber = 0; registerNumber < 256; ++registerNumber) {
        ASSERT_EQ(asked[static_cast<std::size_t>(registerNumber)], registerNumber);
    }
}

TEST(DumpFormat, DateFieldsArePaddedAsGiven) {
    const std::tm time = testing::TimeStamp(999, 12, 31, 23, 59, 60);
    const std::vector<std::string> lines =
        SplitLines(FormatRegisterDump("r", time, [](std::uint8_t) { return std::uint8_t{0}; }));
    EXPECT_EQ(lines[1], "// Date & Time: 31-12- 999 23:59:60");
}

TEST(DumpFormat, EepromFormReadsBackAsTheSameImage) {
    const EepromImage image = CountingImage();
    const std::string text = FormatEepromDump("/tmp/x.rgf", image, FixedTime());
    EXPECT_EQ(ParseDumpText(text), image);
    std::string withLineFeedsOnly;
    for (char character : text) {
        if (character != '\r') {
            withLineFeedsOnly += character;
        }
    }
    EXPECT_EQ(ParseDumpText(withLineFeedsOnly), image);
}

TEST(DumpFormat, FormattingIntoATextReplacesWhatItHeld) {
    std::string text = "left over from an earlier text\r\n";
    for (const EepromImage& image : {CountingImage(), EepromImage{}}) {
        FormatEepromDump(text, "/tmp/x.rgf", image, FixedTime());
        EXPECT_EQ(text, FormatEepromDump("/tmp/x.rgf", image, FixedTime()));
    }
}

TEST(DumpFormat, RegisterFormReadsBackIntoTheFirstPage) {
    const std::string text =
        FormatRegisterDump("/tmp/r.rgf", FixedTime(), [](std::uint8_t registerNumber) {
            return static_cast<std::uint8_t>(255 - registerNumber);
        });
    const EepromImage image = ParseDumpText(text);
    for (std::size_t i = 0; i < image.size(); ++i) {
        ASSERT_EQ(image[i], i < 256 ? 255 - i : 0) << "byte " << i;
    }
}

struct PathCase {
    const char* name;
    std::string path;
    std::string lineEnd;  // how the first line ends
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class HeaderPathTest : public ::testing::TestWithParam<PathCase> {};

// Whatever the path, the first line stays one comment line and the data read back unchanged.
TEST_P(HeaderPathTest, KeepsTheFileReadable) {
    const PathCase& c = GetParam();
    const EepromImage image = CountingImage();
    const std::string text = FormatEepromDump(c.path, image, FixedTime());
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 83u);
    const std::string& first = lines[0];
    EXPECT_LE(first.size(), kMaxDumpLineLength);
    ASSERT_GE(first.size(), c.lineEnd.size());
    EXPECT_EQ(first.substr(first.size() - c.lineEnd.size()), c.lineEnd);
    EXPECT_EQ(ParseDumpText(text), image);
}

const std::string kUmlaut = "\xC3\xA4";

std::string Repeated(const std::string& piece, std::size_t count) {
    std::string text;
    while (count-- > 0) {
        text += piece;
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    DumpFormat, HeaderPathTest,
    ::testing::Values(
        PathCase{"Plain", "/srv/dumps/camera.rgf", "// Settings file: /srv/dumps/camera.rgf"},
        PathCase{"LineBreakInName", "/tmp/x\r\n12 34\nd.rgf", ": /tmp/x??12 34?d.rgf"},
        PathCase{"Longest", "/" + std::string(980, 'd'), ": /" + std::string(980, 'd')},
        PathCase{"TooLong", "/" + std::string(3000, 'd') + "/camera.rgf",
                 ": ..." + std::string(978 - 11, 'd') + "/camera.rgf"},
        // The end kept starts on a whole character.
        PathCase{"TooLongMultibyte", "/" + Repeated(kUmlaut, 1000) + "x.rgf",
                 ": ..." + Repeated(kUmlaut, (978 - 5) / 2) + "x.rgf"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

}  // namespace
}  // namespace t9l53
