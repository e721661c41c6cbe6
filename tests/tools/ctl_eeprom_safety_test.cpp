// t9l53ctl write-eeprom and load-registers keep the camera's data safe: a file that holds no
// dump is refused before any camera access, every EEPROM write leaves a backup first and is
// read back after.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using CtlEepromSafety = CtlTest;

std::string Repeat(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line;
    }
    return text;
}

const std::string kDataLine = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\r\n";

std::string WithoutCarriageReturns(const std::string& text) {
    std::string lf;
    for (char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    return lf;
}

std::vector<std::string> Writes(const CtlOutcome& outcome) {
    std::vector<std::string> writes;
    for (const std::string& line : outcome.trace) {
        if (line.starts_with("W ")) {
            writes.push_back(line);
        }
    }
    return writes;
}

struct RefusedFile {
    const char* name;
    std::string text;
    const char* where;  // "line N: reason"
};

TEST_F(CtlEepromSafety, FilesThatHoldNoDumpNeverReachTheCamera) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 131 + 7) & 0xFF);
    }
    const std::string header = "// Settings file: x.rgf\r\n//  1  2  3\r\n";
    const std::vector<RefusedFile> files = {
        {"empty.rgf", "", "line 1: the file ends after 0 data lines"},
        {"text.rgf", "garbage\n", "line 1: item 1 is not a two-digit hexadecimal value"},
        {"binary.rgf", binary, "line 1: item 1 is not a two-digit hexadecimal value"},
        {"fifteen.rgf", header + Repeat(kDataLine, 15),
         "line 17: the file ends after 15 data lines"},
        {"seventeen.rgf", header + Repeat(kDataLine, 17),
         "line 19: a 17th data line, but the file ends after 17 data lines"},
        {"short-line.rgf", header + Repeat(kDataLine, 3) + "00 11 22\r\n" + Repeat(kDataLine, 12),
         "line 6: holds 3 values; a data line has 16"},
        {"seventeen-values.rgf",
         header + Repeat(kDataLine, 9) + "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 01\r\n" +
             Repeat(kDataLine, 6),
         "line 12: holds more than 16 values; a data line has 16"},
        {"forty.rgf", header + Repeat(kDataLine, 40),
         "line 19: a 17th data line, but the file ends after 40 data lines"},
    };
    for (const RefusedFile& file : files) {
        WriteText(file.name, file.text);
        for (const char* command : {"write-eeprom", "load-registers"}) {
            SCOPED_TRACE(std::string(command) + " " + file.name);
            const CtlOutcome outcome = Run({command, file.name});
            EXPECT_EQ(outcome.status, 2);
            EXPECT_THAT(outcome.err, ::testing::StartsWith(std::string("t9l53ctl: ") + file.name +
                                                           " is not a dump file: " + file.where));
            EXPECT_THAT(outcome.err, ::testing::EndsWith("; nothing written\n"));
            EXPECT_THAT(Lines(outcome.err), SizeIs(1));
            EXPECT_THAT(outcome.trace, IsEmpty()) << "no camera access at all";
        }
    }
    EXPECT_THAT(Backups(), IsEmpty());
}

TEST_F(CtlEepromSafety, FilesOfOurWritersAreTakenWithEitherLineEnd) {
    const std::vector<std::string> state = {"--state", Path("camera").string()};
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}, state).status, 0);
    ASSERT_EQ(Run({"save-registers", "registers.rgf"}, state).status, 0);
    const std::string eeprom = ReadText("eeprom.rgf");
    const std::string registers = ReadText("registers.rgf");
    WriteText("eeprom-lf.rgf", WithoutCarriageReturns(eeprom));
    WriteText("registers-lf.rgf", WithoutCarriageReturns(registers));
    WriteText("eeprom-longer.rgf", eeprom + "\r\n" + Repeat(kDataLine, 2) + "// the end\r\n");

    for (const char* name : {"eeprom.rgf", "eeprom-lf.rgf", "eeprom-longer.rgf", "registers.rgf",
                             "registers-lf.rgf"}) {
        SCOPED_TRACE(name);
        const CtlOutcome outcome = Run({"write-eeprom", "--register-form", name}, state);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_THAT(Writes(outcome), SizeIs(64));
    }
    for (const char* name : {"registers.rgf", "registers-lf.rgf"}) {
        SCOPED_TRACE(name);
        const CtlOutcome outcome = Run({"load-registers", name}, state);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_THAT(Writes(outcome), SizeIs(81));
    }
}

TEST_F(CtlEepromSafety, TheBackupHoldsTheEepromAsItWasBeforeTheWrite) {
    const std::vector<std::string> state = {"--state", Path("camera").string()};
    ASSERT_EQ(Run({"save-eeprom", "before.rgf"}, state).status, 0);
    ASSERT_EQ(Run({"save-registers", "registers.rgf"}, state).status, 0);

    const CtlOutcome write = Run({"write-eeprom", "--register-form", "registers.rgf"}, state);
    ASSERT_EQ(write.status, 0) << write.err;
    ASSERT_THAT(Backups(), SizeIs(1));
    const std::string backup = Backups()[0].filename().string();
    // The emulated camera's serial number "T9L53EMU00000001" as info shows it, then the local
    // time.
    EXPECT_THAT(backup, ::testing::MatchesRegex(
                            "0x3130303030303030554D4533354C3954-[0-9]{8}-[0-9]{6}\\.rgf"));
    EXPECT_EQ(write.err, "t9l53ctl: EEPROM contents before the write saved to " +
                             Backups()[0].string() + "\n");
    const auto before = Lines(ReadText("before.rgf"));
    const auto saved = Lines(ReadText(Backups()[0].string()));
    ASSERT_EQ(saved.size(), 83u);
    EXPECT_EQ(std::vector(saved.begin() + 2, saved.end()),
              std::vector(before.begin() + 2, before.end()));

    // Restoring is writing the backup back.
    ASSERT_EQ(Run({"write-eeprom", Backups()[0].string()}, state).status, 0);
    ASSERT_EQ(Run({"save-eeprom", "after.rgf"}, state).status, 0);
    const auto after = Lines(ReadText("after.rgf"));
    EXPECT_EQ(std::vector(after.begin() + 2, after.end()),
              std::vector(before.begin() + 2, before.end()));
    EXPECT_THAT(Backups(), SizeIs(2));
}

TEST_F(CtlEepromSafety, AReadFailureDuringTheBackupWritesNothing) {
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);
    for (const char* nack : {"25", "A5 30"}) {
        SCOPED_TRACE(nack);
        const CtlOutcome outcome = Run({"write-eeprom", "eeprom.rgf"}, {"--nack", nack});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.err,
                    ::testing::MatchesRegex(
                        "t9l53ctl: Reading (serial number|EEPROM) failed 0x1005\n"
                        "the camera did not acknowledge \\(NACK at address 0x70\\); check the "
                        "camera's power and wiring and its address \\(device = in the "
                        "settings\\), or run t9l53ctl scan\n"
                        "(Nothing was written to the EEPROM\\.|The read stopped at chunk .*)\n"
                        "t9l53ctl: the backup read failed at .*; the EEPROM was not touched\n"));
        EXPECT_THAT(Writes(outcome), IsEmpty());
        EXPECT_THAT(Backups(), IsEmpty());
    }
}

TEST_F(CtlEepromSafety, ABackupThatCannotBeSavedWritesNothing) {
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);
    WriteText("plain", "a file where the state folder should be\n");
    environment_ = {"T9L53CTL_WAIT_SCALE=0", "XDG_STATE_HOME=" + Path("plain").string()};
    const CtlOutcome outcome = Run({"write-eeprom", "eeprom.rgf"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("t9l53ctl: Can't open file " + Path("plain").string() +
                                       "/t9l53/eeprom-backups/"));
    EXPECT_THAT(outcome.err, HasSubstr(", error = 3\n"));
    EXPECT_THAT(Writes(outcome), IsEmpty());
}

TEST_F(CtlEepromSafety, AFailedReadBackIsReported) {
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);
    // The serial number, 64 backup reads and 64 writes are answered; the read-back is not.
    const CtlOutcome outcome = Run({"write-eeprom", "eeprom.rgf"}, {"--nack-after", "129"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("t9l53ctl: Reading EEPROM failed 0x1005\n"));
    EXPECT_THAT(Writes(outcome), SizeIs(64));
    EXPECT_THAT(outcome.trace.back(), HasSubstr("NACK"));
}

TEST_F(CtlEepromSafety, BackupAndVerifyCanBeLeftOut) {
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);
    const struct {
        std::vector<std::string> flags;
        std::size_t transactions;
        std::size_t backups;
    } cases[] = {
        {{"--no-backup", "--no-verify"}, 64, 0},
        {{"--no-backup"}, 128, 0},
        {{"--no-verify"}, 129, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"write-eeprom"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back("eeprom.rgf");
        const CtlOutcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.trace.size(), c.transactions) << c.flags[0];
        EXPECT_THAT(Writes(outcome), SizeIs(64));
        EXPECT_EQ(Backups().size(), c.backups) << c.flags[0];
        EXPECT_EQ(outcome.err.empty(), c.backups == 0) << outcome.err;
        std::error_code ignored;
        fs::remove_all(Path("state"), ignored);
    }
}

}  // namespace
}  // namespace t9l53::test
