// t9l53ctl compare against the emulated camera: a register file or an EEPROM file, equal or
// with differences, in text and JSON, and files that hold no dump.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::HasSubstr;

class CtlCompare : public CtlTest {
  protected:
    // `name` copied to `edited`, the value at (data line `row`, column `column`) replaced by
    // `value` unless it is null; comment lines are kept as they are.
    void EditValue(const std::string& name, const std::string& edited, std::size_t row,
                   std::size_t column, const char* value) {
        std::string text;
        std::size_t dataLine = 0;
        for (std::string line : Lines(ReadText(name))) {
            if (line.rfind("//", 0) != 0 && dataLine++ == row && value != nullptr) {
                line.replace(column * 3, 2, value);
            }
            text += line + "\r\n";
        }
        WriteText(edited, text);
    }
};

struct CompareCase {
    const char* name;
    const char* save;         // the subcommand that makes the file
    std::size_t row, column;  // the value changed (none when `value` is null)
    const char* value;
    int status;
    const char* text;  // standard output of the text form; "FILE" stands for the file's name
    const char* json;  // the JSON form's differences and count
};

const CompareCase kCases[] = {
    {"RegisterFileEqual", "save-registers", 0, 0, nullptr, 0,
     "the camera matches FILE (81 registers compared)\n",
     "\"compared\": 81,\n  \"equal\": true,\n"
     "  \"differences\": []"},
    {"RegisterFileOneDifferent", "save-registers", 0, 0, "4C", 1,
     "Register  Name        Camera  File\n"
     "0x00      Brightness  0x80    0x4C\n"
     "1 of 81 registers differ from FILE\n",
     "\"compared\": 81,\n  \"equal\": false,\n  \"differences\": [\n"
     "    {\"register\": 0, \"name\": \"Brightness\", \"camera\": 128, \"file\": 76}\n  ]"},
    {"EepromFileEqual", "save-eeprom", 0, 0, nullptr, 0,
     "the camera matches FILE (1024 EEPROM bytes compared)\n",
     "\"compared\": 1024,\n  \"equal\": true,\n  \"differences\": []"},
    // Address 0x212: page 0xA4, byte 0x12; the factory byte there is 0x0F.
    {"EepromFileOneDifferent", "save-eeprom", 33, 2, "00", 1,
     "Address  Name                 Camera  File\n"
     "0x212    page 0xA4 byte 0x12  0x0F    0x00\n"
     "1 of 1024 EEPROM bytes differ from FILE\n",
     "\"compared\": 1024,\n  \"equal\": false,\n  \"differences\": [\n"
     "    {\"address\": 530, \"name\": \"page 0xA4 byte 0x12\", \"camera\": 15, \"file\": 0}\n"
     "  ]"},
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.name;
}

class CtlCompareCase : public CtlCompare, public ::testing::WithParamInterface<CompareCase> {};

std::string Named(const char* text, const std::string& file) {
    std::string result = text;
    for (std::size_t at = result.find("FILE"); at != std::string::npos;
         at = result.find("FILE", at + file.size())) {
        result.replace(at, 4, file);
    }
    return result;
}

TEST_P(CtlCompareCase, TextAndJsonSayTheDifferencesAndTheStatusWhetherThereAreAny) {
    const CompareCase& c = GetParam();
    ASSERT_EQ(Run({c.save, "saved.rgf"}).status, 0);
    EditValue("saved.rgf", "file.rgf", c.row, c.column, c.value);

    const CtlOutcome text = Run({"compare", "file.rgf"});
    EXPECT_EQ(text.status, c.status) << text.err;
    EXPECT_EQ(text.out, Named(c.text, "file.rgf"));
    EXPECT_EQ(text.err, "");
    // Reads only.
    for (const std::string& line : text.trace) {
        EXPECT_EQ(line.rfind("R ", 0), 0u) << line;
    }

    const CtlOutcome json = Run({"compare", "--json", "file.rgf"});
    EXPECT_EQ(json.status, c.status) << json.err;
    const std::string form = std::string(c.save) == "save-eeprom" ? "eeprom" : "register";
    EXPECT_EQ(json.out,
              "{\n  \"file\": \"file.rgf\",\n  \"form\": \"" + form + "\",\n  " + c.json + "\n}\n");
}

INSTANTIATE_TEST_SUITE_P(Files, CtlCompareCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that hold no whole dump are refused (status 2) before the camera is read.
TEST_F(CtlCompare, CutAndForeignFilesAreRefusedWithoutReadingTheCamera) {
    ASSERT_EQ(Run({"save-eeprom", "whole.rgf"}).status, 0);
    const std::vector<std::string> lines = Lines(ReadText("whole.rgf"));
    std::string cut;
    for (std::size_t i = 0; i < 40; ++i) {
        cut += lines[i] + "\r\n";
    }
    WriteText("cut.rgf", cut);
    WriteText("text.rgf", "hello\n");
    WriteText("empty.rgf", "");
    for (const char* file : {"cut.rgf", "text.rgf", "empty.rgf"}) {
        const CtlOutcome outcome = Run({"compare", file});
        EXPECT_EQ(outcome.status, 2) << file;
        EXPECT_EQ(outcome.out, "") << file;
        EXPECT_THAT(outcome.err,
                    HasSubstr(std::string("t9l53ctl: ") + file + " is not a dump file: line "))
            << file;
        EXPECT_THAT(outcome.err, HasSubstr("; nothing compared\n")) << file;
        EXPECT_TRUE(outcome.trace.empty()) << file;
    }
    const CtlOutcome missing = Run({"compare", "missing.rgf"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "t9l53ctl: Can't open file missing.rgf, error = 2\n");
}

}  // namespace
}  // namespace t9l53::test
