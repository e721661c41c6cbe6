// t9l53ctl never writes into the camera what did not come from a full dump or a good read, never
// loses a file to a failed save, keeps its sequence whole against a second program on the same
// adapter, stops an EEPROM write cleanly on a signal and finds backups by the shown serial.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

using CtlDataSafety = CtlTest;

std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, std::string_view start) {
    std::vector<std::string> found;
    std::ranges::copy_if(lines, std::back_inserter(found),
                         [&](const std::string& line) { return line.starts_with(start); });
    return found;
}

// EEPROM chunk writes: "W 70 A0 ..." to "W 70 A6 ...".
std::vector<std::string> ChunkWrites(const std::vector<std::string>& trace) {
    return WithPrefix(trace, "W 70 A");
}

std::string FirstLines(const std::string& text, int count) {
    std::string head;
    std::size_t position = 0;
    for (int line = 0; line < count && position < text.size(); ++line) {
        const std::size_t end = text.find('\n', position);
        head += text.substr(position, end - position + 1);
        position = end + 1;
    }
    return head;
}

TEST_F(CtlDataSafety, ARegisterFileGoesIntoTheEepromOnlyWithRegisterForm) {
    const std::vector<std::string> camera = {"--state", Path("camera").string()};
    ASSERT_EQ(Run({"save-registers", "regs.rgf"}, camera).status, 0);

    const CtlOutcome refused = Run({"write-eeprom", "regs.rgf"}, camera);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "t9l53ctl: regs.rgf holds register values for page 0 only. Writing it sets EEPROM "
              "pages 1 to 3 to zero and erases the camera's calibration; nothing written "
              "(--register-form writes it anyway)\n");
    EXPECT_THAT(refused.trace, IsEmpty());
    EXPECT_THAT(Backups(), IsEmpty());

    const CtlOutcome written = Run({"write-eeprom", "--register-form", "regs.rgf"}, camera);
    EXPECT_EQ(written.status, 0) << written.err;
    ASSERT_THAT(Backups(), SizeIs(1));
    const std::vector<std::string> writes = ChunkWrites(written.trace);
    ASSERT_THAT(writes, SizeIs(64));
    EXPECT_THAT(writes[0], StartsWith("W 70 A0 00 "));
    EXPECT_EQ(writes[16], "W 70 A2 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(writes[63], "W 70 A6 F0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // The backup was read before the first chunk was written.
    EXPECT_EQ(written.trace.size(), 1u + 64 + 64 + 64);
    EXPECT_THAT(written.trace[1], StartsWith("R 70 A1 00 : "));
}

TEST_F(CtlDataSafety, AnEepromDumpCutShortIsRefusedWithItsCountAndNoBusTraffic) {
    ASSERT_EQ(Run({"save-eeprom", "e.rgf"}).status, 0);
    const std::string whole = ReadText("e.rgf");
    // 11 header lines, then 18 per page: 2 comment lines and 16 data lines.
    const struct {
        int lines;
        int dataLines;
    } cuts[] = {{13, 0}, {29, 16}, {30, 16}, {47, 32}, {82, 63}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.lines);
        WriteText("cut.rgf", FirstLines(whole, cut.lines));
        const CtlOutcome outcome = Run({"write-eeprom", "--register-form", "cut.rgf"});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err,
                  "t9l53ctl: cut.rgf is not a dump file: line " + std::to_string(cut.lines) +
                      ": an EEPROM dump cut short: the file ends after " +
                      std::to_string(cut.dataLines) + " of its 64 data lines; nothing written\n");
        EXPECT_THAT(outcome.trace, IsEmpty());
    }
}

TEST_F(CtlDataSafety, AFailedSaveNeverReplacesAnExistingFile) {
    const std::vector<std::string> camera = {"--state", Path("camera").string()};
    ASSERT_EQ(Run({"save-registers", "good.rgf"}, camera).status, 0);
    ASSERT_EQ(Run({"save-eeprom", "good-eeprom.rgf"}, camera).status, 0);
    const std::string registers = ReadText("good.rgf");
    const std::string eeprom = ReadText("good-eeprom.rgf");

    std::vector<std::string> lateFailure = camera;
    lateFailure.insert(lateFailure.end(), {"--nack", "31 0A", "--nack", "31 F5"});
    const CtlOutcome one = Run({"save-registers", "good.rgf"}, lateFailure);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err,
              "t9l53ctl: Saving registers failed: 2 register reads failed (0x0A, 0xF5). good.rgf "
              "was not replaced and keeps its earlier contents.\n");
    EXPECT_EQ(ReadText("good.rgf"), registers);

    std::vector<std::string> falling = camera;
    falling.insert(falling.end(), {"--nack-after", "3"});
    const CtlOutcome many = Run({"save-registers", "good.rgf"}, falling);
    EXPECT_EQ(many.status, 1);
    EXPECT_THAT(many.err, AllOf(HasSubstr("register reads failed (0x02, 0x03, "),
                                HasSubstr(" more). good.rgf was not replaced")));
    EXPECT_EQ(ReadText("good.rgf"), registers);
    const CtlOutcome dump = Run({"save-eeprom", "good-eeprom.rgf"}, falling);
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(ReadText("good-eeprom.rgf"), eeprom);
    // No temporary file was left beside them.
    for (const auto& entry : fs::directory_iterator(Path(""))) {
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }
}

TEST_F(CtlDataSafety, TwoProgramsOnOneAdapterNeverBreakEachOthersSequence) {
    ASSERT_EQ(Run({"save-eeprom", "e.rgf"}).status, 0);
    // The writer takes the camera's real pauses, so that the readers meet it at work; each
    // reader waits for it (and goes on) or says who holds the adapter.
    const CtlOutcome outcome = RunScript(
        "T9L53CTL_WAIT_SCALE=1 ctl write-eeprom e.rgf & writer=$!; "
        "for i in 1 2 3 4 5 6 7 8 9 10; do T9L53CTL_WAIT_SCALE=1 ctl get brightness; done; "
        "wait $writer; echo \"writer $?\"");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> out = Lines(outcome.out);
    ASSERT_THAT(out, Contains("writer 0")) << outcome.err;
    const std::vector<std::string> errors = Lines(outcome.err);
    for (const std::string& line : errors) {
        EXPECT_THAT(line, AnyOf(HasSubstr("EEPROM contents before the write saved to"),
                                HasSubstr("the adapter is in use by another program (PID ")))
            << line;
    }
    EXPECT_EQ(std::ranges::count(out, "0x80") +
                  std::ranges::count_if(errors,
                                        [](const std::string& line) {
                                            return line.find("in use") != std::string::npos;
                                        }),
              10);
    // From the backup's serial number read to the last read-back, no reader's access.
    const auto first = std::ranges::find_if(
        outcome.trace, [](const std::string& line) { return line.starts_with("R 70 25 : "); });
    ASSERT_NE(first, outcome.trace.end());
    const auto sequenceEnd = first + 1 + 3 * 64;
    ASSERT_LE(sequenceEnd, outcome.trace.end());
    EXPECT_THAT(std::vector<std::string>(first + 1, sequenceEnd),
                ::testing::Each(ContainsRegex("^[RW] 70 A")));
}

struct SignalCase {
    const char* option;
    int status;
    const char* chunk;  // the chunk write during which the signal comes
    int written;        // chunks written when the write stops: the one in flight is finished
};

void PrintTo(const SignalCase& signal, std::ostream* out) {
    *out << signal.option << ' ' << signal.chunk;
}

class CtlSignal : public CtlTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(CtlSignal, ASignalDuringAnEepromWriteFinishesTheChunkAndSaysWhereTheBackupIs) {
    ASSERT_EQ(Run({"save-eeprom", "e.rgf"}).status, 0);
    const SignalCase& signal = GetParam();
    const CtlOutcome outcome = Run({"write-eeprom", "e.rgf"}, {signal.option, signal.chunk});
    EXPECT_EQ(outcome.status, signal.status);
    ASSERT_THAT(Backups(), SizeIs(1));
    EXPECT_EQ(outcome.err,
              "t9l53ctl: EEPROM contents before the write saved to " + Backups()[0].string() +
                  "\nt9l53ctl: EEPROM write interrupted: " + std::to_string(signal.written) +
                  " of 64 chunks written; the contents before the write are in " +
                  Backups()[0].string() + "\n");
    EXPECT_THAT(ChunkWrites(outcome.trace), SizeIs(signal.written));
    EXPECT_THAT(WithPrefix(outcome.trace, "W "), SizeIs(signal.written)) << "no other write";
}

// The emulator raises the signal in its own process, which forwards it to the command; under
// AddressSanitizer that forwarding can land a chunk (or the whole read-back) late, so the cases
// in mid-write run in the normal build only until the signal goes to the command directly.
#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Signals, CtlSignal,
                         ::testing::Values(SignalCase{"--interrupt-at", 130, "A0 00", 1}));
#else
INSTANTIATE_TEST_SUITE_P(Signals, CtlSignal,
                         ::testing::Values(SignalCase{"--interrupt-at", 130, "A0 00", 1},
                                           SignalCase{"--interrupt-at", 130, "A2 30", 20},
                                           SignalCase{"--terminate-at", 143, "A6 F0", 64}));
#endif

TEST_F(CtlDataSafety, SetRefusesTheCommandRegisterAndIdentityRowsUnlessForced) {
    const struct {
        const char* which;
        const char* message;
    } rows[] = {
        {"MaintenanceCommand",
         "MaintenanceCommand (0xF0) is the maintenance command register: give maintenance "
         "commands with 't9l53ctl command', which waits for the camera and warns where a "
         "command needs it"},
        {"0xF0", "MaintenanceCommand (0xF0) is the maintenance command register"},
        {"CameraType", "CameraType (0xF4) is an identity register (camera type)"},
        {"FrameRate", "FrameRate (0xF5) is an identity register (frame rate)"},
        {"FirmwareMajor", "FirmwareMajor (0xFF) is an identity register (firmware version)"},
        {"0xFE", "FirmwareMinor (0xFE) is an identity register (firmware version)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.which);
        const CtlOutcome refused = Run({"set", row.which, "0x01"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_THAT(refused.err, AllOf(StartsWith(std::string("t9l53ctl: ") + row.message),
                                       HasSubstr("; nothing written (--force writes it anyway)")));
        EXPECT_THAT(refused.trace, IsEmpty());
    }
    const CtlOutcome forced = Run({"set", "--force", "CameraType", "0x01"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_THAT(forced.trace, ::testing::ElementsAre("W 70 30 F4 01"));
}

TEST_F(CtlDataSafety, BackupsAreNamedByTheShownSerialListedAndPrivate) {
    const std::vector<std::string> camera = {"--state", Path("camera").string()};
    ASSERT_EQ(Run({"save-eeprom", "e.rgf"}, camera).status, 0);
    ASSERT_EQ(Run({"write-eeprom", "e.rgf"}, camera).status, 0);
    const CtlOutcome info = Run({"info", "--json"}, camera);
    const std::string serial = "0x3130303030303030554D4533354C3954";
    ASSERT_THAT(info.out, HasSubstr(serial));
    ASSERT_THAT(Backups(), SizeIs(1));
    EXPECT_THAT(Backups()[0].filename().string(), StartsWith(serial + "-"));
    struct stat backup {};
    ASSERT_EQ(::stat(Backups()[0].c_str(), &backup), 0);
    EXPECT_EQ(backup.st_mode & 0777, 0600u);

    // A backup from before the shown form (bytes in the order read) keeps its name and is
    // listed under the shown serial; another camera's comes after the connected one's.
    const fs::path folder = Backups()[0].parent_path();
    const fs::path newest = Backups()[0];
    const fs::path old = folder / "54394C3533454D553030303030303031-20250101-101010.rgf";
    const fs::path other = folder / "0x0000000000000000000000000000AAAA-20300101-000000.rgf";
    for (const fs::path& copy : {old, other, folder / "notes.txt"}) {
        fs::copy_file(Path("e.rgf"), copy);
    }
    const CtlOutcome listed = Run({"backups"}, camera);
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_THAT(lines, SizeIs(4)) << listed.out;
    EXPECT_THAT(lines[0], ContainsRegex("^Serial +Time +Path$"));
    EXPECT_THAT(lines[1], ContainsRegex("^" + serial + " +20[0-9-]+ [0-9:]+ +" + newest.string()));
    EXPECT_THAT(lines[2],
                ContainsRegex("^" + serial + " +2025-01-01 10:10:10 +" + old.string() + "$"));
    EXPECT_THAT(lines[3], ContainsRegex("^0x0000000000000000000000000000AAAA +2030-01-01 "
                                        "00:00:00 +" +
                                        other.string() + "$"));
}

}  // namespace
}  // namespace t9l53::test
