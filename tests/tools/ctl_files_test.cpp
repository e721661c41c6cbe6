// t9l53ctl's file subcommands against the emulated camera: save-registers, save-eeprom and
// write-eeprom, with the window's file formats.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

using CtlFiles = CtlTest;

// The 64 data lines of an EEPROM-form file (page headers and comments dropped).
std::vector<std::string> EepromData(const std::string& text) {
    std::vector<std::string> data;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("//", 0) != 0) {
            data.push_back(line);
        }
    }
    return data;
}

TEST_F(CtlFiles, SaveRegistersWritesTheRegisterForm) {
    const CtlOutcome outcome = Run({"save-registers", "registers.rgf"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");  // no progress bar: standard error is no terminal
    const std::string text = ReadText("registers.rgf");
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "// Settings file: registers.rgf");
    EXPECT_THAT(
        lines[1],
        MatchesRegex("// Date & Time: [0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
    EXPECT_EQ(lines[4], "80 40 01 00 00 00 00 80 2E 80 03 03 0C 18 20 00 ");
    EXPECT_EQ(lines[19].substr(0, 15), "00 00 00 00 03 ");  // 0xF0 to 0xF4: ..., camera type 3
    EXPECT_EQ(lines[19].substr(42), "17 01 ");              // firmware 23 and 1 at 0xFE, 0xFF
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'));
    // A presence check, then one read per register that has a row.
    EXPECT_EQ(outcome.trace.size(), 111u);
}

TEST_F(CtlFiles, EepromSavedAndWrittenBackRoundTrip) {
    const std::vector<std::string> state = {"--state", Path("camera").string()};
    ASSERT_EQ(Run({"save-eeprom", "first.rgf"}, state).status, 0);
    auto data = EepromData(ReadText("first.rgf"));
    ASSERT_EQ(data.size(), 64u);
    // Change one byte in page 0 and one in page 3, and write the file back.
    data[0].replace(0, 2, "A5");
    data[63].replace(45, 2, "5A");
    auto lines = Lines(ReadText("first.rgf"));
    std::string edited;
    std::size_t next = 0;
    for (const std::string& line : lines) {
        edited += (line.rfind("//", 0) == 0 ? line : data[next++]) + "\r\n";
    }
    WriteText("edited.rgf", edited);

    const CtlOutcome write = Run({"write-eeprom", "edited.rgf"}, state);
    EXPECT_EQ(write.status, 0) << write.err;
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(write.err, "t9l53ctl: EEPROM contents before the write saved to " +
                             Backups()[0].string() + "\n");
    // The serial number and the EEPROM for the backup, the 64 writes, the 64 reads to verify.
    ASSERT_EQ(write.trace.size(), 1u + 3 * 64);
    EXPECT_THAT(write.trace[0], MatchesRegex("R 70 25 : .*"));
    EXPECT_THAT(write.trace[1], MatchesRegex("R 70 A1 00 : .*"));
    EXPECT_EQ(write.trace[65], "W 70 A0 00 " + data[0]);
    EXPECT_EQ(write.trace[65 + 16], "W 70 A2 00 " + data[16]);
    EXPECT_EQ(write.trace[65 + 63], "W 70 A6 F0 " + data[63]);
    EXPECT_EQ(write.trace[129], "R 70 A1 00 : " + data[0]);
    EXPECT_EQ(write.trace[192], "R 70 A7 F0 : " + data[63]);

    ASSERT_EQ(Run({"save-eeprom", "second.rgf"}, state).status, 0);
    EXPECT_EQ(EepromData(ReadText("second.rgf")), data);
}

TEST_F(CtlFiles, SaveEepromReadsAll64ChunksBeforeWritingTheFile) {
    const CtlOutcome outcome = Run({"save-eeprom", "eeprom.rgf"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto lines = Lines(ReadText("eeprom.rgf"));
    ASSERT_EQ(lines.size(), 83u);
    EXPECT_EQ(lines[0], "// Settings file: eeprom.rgf");
    EXPECT_THAT(lines[3], MatchesRegex("// Version [0-9]+\\.[0-9]+ "));
    ASSERT_EQ(outcome.trace.size(), 64u);
    EXPECT_THAT(outcome.trace[0], MatchesRegex("R 70 A1 00 : ([0-9A-F]{2} ){15}[0-9A-F]{2}"));
    EXPECT_THAT(outcome.trace[63], MatchesRegex("R 70 A7 F0 : .*"));
}

TEST_F(CtlFiles, AFailedEepromReadLeavesTheOldFile) {
    WriteText("eeprom.rgf", "old contents\n");
    const CtlOutcome outcome = Run({"save-eeprom", "eeprom.rgf"}, {"--nack", "A5 30"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "t9l53ctl: Reading EEPROM failed 0x1005\n"
              "the camera did not acknowledge (NACK at address 0x70)"
              "; check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan\n"
              "The read stopped at chunk 35 (page 0xA4, offset 0x30).\n");
    EXPECT_EQ(ReadText("eeprom.rgf"), "old contents\n");
    EXPECT_EQ(outcome.trace.size(), 16u * 2 + 4);  // pages 0xA0 and 0xA2, then 0xA4 to 0x30
}

TEST_F(CtlFiles, AFailedEepromWriteSaysWhereItStopped) {
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);
    const CtlOutcome outcome = Run({"write-eeprom", "eeprom.rgf"}, {"--nack", "A2 50"});
    EXPECT_EQ(outcome.status, 1);
    ASSERT_EQ(Backups().size(), 1u);
    // The backup's path comes before the first chunk is written.
    EXPECT_EQ(outcome.err,
              "t9l53ctl: EEPROM contents before the write saved to " + Backups()[0].string() +
                  "\n"
                  "t9l53ctl: error : 1005\n"
                  "the camera did not acknowledge (NACK at address 0x70)"
                  "; check the camera's power and wiring and its address (device = in the "
                  "settings), or run t9l53ctl scan\n"
                  "21 of 64 chunks were written: the EEPROM is now partly written.\n"
                  "The backup taken before the write: " +
                  Backups()[0].string() +
                  "\n"
                  "t9l53ctl: EEPROM write stopped at chunk 21 of 64 (page 0xA2, offset 0x50); the "
                  "chunks before it "
                  "are written\n");
    EXPECT_EQ(outcome.trace.size(), 65u + 22u);
    EXPECT_THAT(outcome.trace.back(), HasSubstr("NACK"));
}

TEST_F(CtlFiles, AFailedRegisterReadIsSavedAs0xFFAndReported) {
    const CtlOutcome outcome = Run({"save-registers", "registers.rgf"}, {"--nack", "31 0A"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(
        outcome.err,
        "t9l53ctl: 1 of the register reads failed; registers.rgf holds 0xFF in their places\n");
    EXPECT_EQ(Lines(ReadText("registers.rgf")).at(4),
              "80 40 01 00 00 00 00 80 2E 80 FF 03 0C 18 20 00 ");
}

TEST_F(CtlFiles, FilesThatCannotBeOpenedAreBadInput) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"write-eeprom", "missing.rgf"}, "t9l53ctl: Can't open file missing.rgf, error = 2\n"},
        {{"save-eeprom", "no/such/folder/e.rgf"},
         "t9l53ctl: Can't open file no/such/folder/e.rgf, error = 2\n"},
        {{"save-registers", "no/such/folder/r.rgf"},
         "t9l53ctl: Can't open file no/such/folder/r.rgf, error = 2\n"},
    };
    for (const auto& c : cases) {
        const CtlOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2) << c.args[0];
        EXPECT_EQ(outcome.err, c.message);
    }
}

}  // namespace
}  // namespace t9l53::test
