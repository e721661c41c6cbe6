// The register sequences and Push to White against the emulated adapter and camera: which
// accesses each makes, in which order, and where it stops.
#include "register_sequences.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "camera_fixture.h"
#include "parameter_names.h"
#include "push_to_white.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Notes what the forced command write asks of a front end.
class NotingObserver : public MaintenanceObserver {
  public:
    // The events go into the caller's vector, which must outlive the observer.
    explicit NotingObserver(std::vector<std::string>& events) : events_(events) {}
    // Each failure is noted and answered with false. GuardedWrite expects the list to stay empty,
    // so a call to any of these methods fails its case.
    bool GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus) override {
        events_.push_back("write of " + TraceByte(action.code) + " failed");
        return false;
    }
    bool GoOnAfterFailedReread(const TableRead&) override {
        events_.push_back("reread failed");
        return false;
    }
    void Notice(std::string_view message, std::string_view) override {
        events_.push_back("notice " + std::string(message));
    }

  private:
    std::vector<std::string>& events_;
};

// Gives each test a folder of its own for register files, on top of the emulated adapter, camera,
// table and trace that CameraTest supplies.
class RegisterSequences : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        // The process id and the test name keep test processes that run side by side out of each
        // other's files. The name of a parameterised test holds a slash, as in
        // RefusesOrWritesAsTheRowsRoleSays/Case0, so the path gains a level there and
        // create_directories has to make both.
        folder_ = std::filesystem::temp_directory_path() /
                  ("t9l53_register_sequences_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise bring its old files
        // into this test.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        CameraTest::TearDown();
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // A register file saved from the camera with Brightness at 0x42 and Gamma1 at 0x11; the
    // camera is then set back, so that a load has something to change.
    std::string SavedRegisterFile() {
        SetCameraRegister(0x00, 0x42);
        SetCameraRegister(0x03, 0x11);
        const std::string path = PathOf("saved.rgf");
        // ASSERT_TRUE returns without a value, so it does not compile in a function that returns a
        // string. After a failed save the path is still returned, and the load in the calling test
        // then fails as well.
        EXPECT_TRUE(SaveRegistersToFile(camera_, nullptr, path).Succeeded());
        SetCameraRegister(0x00, 0x80);
        SetCameraRegister(0x03, 0x00);
        // The save has just read the camera. Without its lines and events dropped here, the exact
        // access counts in the load tests would include them.
        trace_->Clear();
        events_.clear();
        return path;
    }

    std::filesystem::path folder_;
};

TEST_F(RegisterSequences, LoadWritesEveryControlRowInTableOrderAndNothingElse) {
    StartCamera();
    const std::string path = SavedRegisterFile();
    std::vector<int> progress;
    // The callback gets the number of rows done and the total. The total must be the number of
    // control rows, not the size of the whole table.
    const RegisterLoad load = LoadRegisterFile(camera_, path, [&](int done, int total) {
        progress.push_back(done);
        EXPECT_EQ(total, static_cast<int>(RowCountOf(RowRole::Control)));
    });

    ASSERT_TRUE(load.Succeeded()) << load.refusal;
    const std::vector<std::string> trace = Trace();
    // This has to be an ASSERT, because the loop below indexes trace and load.written by position.
    ASSERT_THAT(trace, SizeIs(RowCountOf(RowRole::Control)));
    ASSERT_THAT(load.written, SizeIs(trace.size()));
    std::size_t line = 0;
    // Walks the table in its own order and moves on in the trace just for control rows, so a
    // skipped, extra or swapped write shows up as a mismatch at that row.
    for (const ParameterEntry& row : table_.Rows()) {
        if (row.role != RowRole::Control) {
            continue;
        }
        // In a trace line the direction comes first, then the device address, then the bytes sent.
        // "W 70 30 00 42" is a write to 0x70 of 0x30, register 0x00 and value 0x42. On a read, the
        // bytes received follow a colon.
        EXPECT_THAT(trace[line], StartsWith("W 70 30 " + TraceByte(row.registerNumber) + " "))
            << ParameterName(row.id);
        EXPECT_EQ(load.written[line].first->id, row.id);
        ++line;
    }
    // 0x42 can only have come from the file, as the camera was set back to 0x80 after the save.
    EXPECT_EQ(trace[0], "W 70 30 00 42");
    EXPECT_EQ(adapter_->CameraRegister(0x00), 0x42);
    EXPECT_EQ(adapter_->CameraRegister(0x03), 0x11);
    // The load must update the table together with the camera, or the two would disagree
    // afterwards.
    EXPECT_EQ(table_.Value(Gamma1), 0x11);
    EXPECT_EQ(progress.size(), trace.size());
}

TEST_F(RegisterSequences, LoadOfARefusedFileTouchesNothing) {
    StartCamera();
    // SetUp has just emptied the folder, so this file cannot exist. The refusal must name it and
    // must come before the first bus access.
    const RegisterLoad load = LoadRegisterFile(camera_, PathOf("missing.rgf"));
    EXPECT_EQ(load.outcome, SequenceOutcome::Refused);
    EXPECT_THAT(load.refusal, ::testing::HasSubstr("missing.rgf"));
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(RegisterSequences, LoadStopsAtTheFirstFailedWrite) {
    emu::AdapterOptions options;
    // The prefix is matched against the bytes sent. Register writes start with 0x30 and register
    // reads with 0x31, so SavedRegisterFile can still read register 0x05 for the save and only the
    // load's write to it fails.
    options.bus.nackPrefixes = {{0x30, 0x05}};  // Gamma2, the sixth row
    StartCamera(options);
    const std::string path = SavedRegisterFile();
    const RegisterLoad load = LoadRegisterFile(camera_, path);
    EXPECT_EQ(load.outcome, SequenceOutcome::AccessFailed);
    ASSERT_NE(load.failedRow, nullptr);
    EXPECT_EQ(load.failedRow->id, Gamma2);
    EXPECT_NE(load.status, kAccessOk);
    // The failed write counts as an access but not as a written row: five rows went through and
    // the sixth attempt is in the trace, which makes six lines.
    EXPECT_THAT(load.written, SizeIs(5));
    EXPECT_THAT(Trace(), SizeIs(6));
}

TEST_F(RegisterSequences, IdentityReadsTheFourRowsThenTheSerial) {
    StartCamera();
    const IdentityRead identity = ReadCameraIdentity(camera_);
    ASSERT_TRUE(identity.Succeeded());
    // The expected values are taken from the emulated camera, so the test does not depend on which
    // identity it is set up with.
    EXPECT_EQ(identity.firmwareMajor, adapter_->CameraRegister(0xFF));
    EXPECT_EQ(identity.firmwareMinor, adapter_->CameraRegister(0xFE));
    EXPECT_EQ(identity.cameraType, adapter_->CameraRegister(0xF4));
    EXPECT_EQ(identity.frameRate, adapter_->CameraRegister(0xF5));
    EXPECT_EQ(table_.Value(FirmwareMinor), identity.firmwareMinor);
    const std::vector<std::string> trace = Trace();
    ASSERT_THAT(trace, SizeIs(5));
    EXPECT_THAT(trace[0], StartsWith("R 70 31 FF"));
    EXPECT_THAT(trace[1], StartsWith("R 70 31 FE"));
    EXPECT_THAT(trace[2], StartsWith("R 70 31 F4"));
    EXPECT_THAT(trace[3], StartsWith("R 70 31 F5"));
    // The serial number is addressed by the single byte 0x25, without the 0x31 that starts a
    // register read.
    EXPECT_THAT(trace[4], StartsWith("R 70 25"));
}

// Where the identity read stops: the failed row (none for the serial number).
TEST_F(RegisterSequences, IdentityStopsAtTheFailedRead) {
    // The failed read is counted too. 0xF4 is the third read after 0xFF and 0xFE, so three
    // accesses; the serial number comes fifth, after all four rows, so five.
    const struct {
        std::vector<std::uint8_t> nack;
        const ParameterEntry* row;
        std::size_t accesses;
    } cases[] = {
        {{0x31, 0xF4}, table_.FindById(CameraType), 3},
        {{0x25}, nullptr, 5},
    };
    for (const auto& c : cases) {
        emu::AdapterOptions options;
        options.bus.nackPrefixes = {c.nack};
        StartCamera(options);
        // The count below must cover this case's reads alone, not lines left by the case before.
        trace_->Clear();
        const IdentityRead identity = ReadCameraIdentity(camera_);
        EXPECT_EQ(identity.outcome, SequenceOutcome::AccessFailed);
        EXPECT_EQ(identity.failedRow, c.row);
        EXPECT_THAT(Trace(), SizeIs(c.accesses));
        // The nack prefixes are fixed when the adapter starts, so this one is dropped before the
        // next case starts its own.
        adapter_.reset();
    }
}

TEST_F(RegisterSequences, SaveAfterAFailedProbeLeavesTheFileUntouched) {
    emu::AdapterOptions options;
    // The probe is a read of FirmwareMajor at 0xFF. When it fails, the save must stop there: one
    // access on the bus, and no file created.
    options.bus.nackPrefixes = {{0x31, 0xFF}};
    StartCamera(options);
    SequenceResult probe;
    // Two results come back: probe tells how the first read went, and the return value tells how
    // the whole command went. A failed probe shows in both.
    const FileCommandResult result =
        SaveRegistersProbed(camera_, nullptr, PathOf("new.rgf"), probe);
    EXPECT_EQ(probe.outcome, SequenceOutcome::AccessFailed);
    EXPECT_EQ(probe.failedRow, table_.FindById(FirmwareMajor));
    EXPECT_EQ(result.outcome, FileCommandOutcome::CameraReadFailed);
    EXPECT_THAT(Trace(), SizeIs(1));
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.rgf")));
}

TEST_F(RegisterSequences, SaveAfterTheProbeReadsEveryRegisterWithARow) {
    StartCamera();
    SequenceResult probe;
    const FileCommandResult result =
        SaveRegistersProbed(camera_, nullptr, PathOf("new.rgf"), probe);
    EXPECT_TRUE(probe.Succeeded());
    EXPECT_TRUE(result.Succeeded());
    const std::vector<std::string> trace = Trace();
    // The probe's read comes on top of the save's own reads, one for each of the kParameterCount
    // rows.
    ASSERT_THAT(trace, SizeIs(1 + kParameterCount));
    EXPECT_THAT(trace[0], StartsWith("R 70 31 FF"));
    EXPECT_TRUE(std::filesystem::exists(PathOf("new.rgf")));
}

TEST_F(RegisterSequences, ARegisterByNumberKeepsItsRowInStep) {
    StartCamera();
    // Register 0x01 has a table row, Contrast, and 0x50 has none. Both reads return the camera's
    // value, but only the first has a row to update.
    SetCameraRegister(0x01, 0x55);
    SetCameraRegister(0x50, 0x66);
    const RowRead withRow = ReadRegisterByNumber(camera_, 0x01);
    EXPECT_EQ(withRow.value, 0x55);
    EXPECT_EQ(table_.Value(Contrast), 0x55);
    const RowRead withoutRow = ReadRegisterByNumber(camera_, 0x50);
    EXPECT_EQ(withoutRow.value, 0x66);
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 01 : 55", "R 70 31 50 : 66"));
}

struct GuardCase {
    const char* name;
    ParameterId row;
    std::uint32_t value;
    // Lets a write through to an identity row or to the command register, which are refused
    // without it.
    bool force;
    SequenceOutcome outcome;
    std::string refusal;             // the start of it
    std::vector<std::string> trace;  // the first lines
    // May be larger than the number of lines in trace: a forced reboot lists its one write but
    // makes 1 + kParameterCount accesses.
    std::size_t accesses;            // in all
    std::vector<std::string> events;
};

// GoogleTest finds this overload through the namespace of GuardCase and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* out) {
    *out << c.name;
}

class GuardedWrite : public RegisterSequences, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardedWrite, RefusesOrWritesAsTheRowsRoleSays) {
    const GuardCase& c = GetParam();
    StartCamera();
    std::vector<std::string> observed;
    NotingObserver observer(observed);
    const SequenceResult result =
        WriteRowGuarded(camera_, *table_.FindById(c.row), c.value, c.force, observer);
    EXPECT_EQ(result.outcome, c.outcome) << result.refusal;
    // The empty refusal of the cases that succeed is a prefix of any text, so this line tests
    // something only where a refusal is expected.
    EXPECT_THAT(result.refusal, StartsWith(c.refusal));
    const std::vector<std::string> trace = Trace();
    // Has to stop the test on a mismatch, since the loop below reads trace up to the number of
    // lines the case lists.
    ASSERT_THAT(trace, SizeIs(c.accesses));
    for (std::size_t line = 0; line < c.trace.size(); ++line) {
        EXPECT_EQ(trace[line], c.trace[line]);
    }
    EXPECT_THAT(events_, ElementsAreArray(c.events));
    // No write or re-read fails in these cases, so the observer must not be called at all, not
    // even with a notice.
    EXPECT_THAT(observed, IsEmpty());
}

// Mirror ends at 0x03, so 0x04 is the first value refused, and before any access. The forced 0x99
// makes one write, sleeps 2000 and re-reads the table, hence 1 + kParameterCount accesses. The
// forced 0x77 matches no command, so it stays a single write with neither sleep nor re-read.
INSTANTIATE_TEST_SUITE_P(
    Rows, GuardedWrite,
    ::testing::Values(GuardCase{"a control row",
                                Brightness,
                                0x40,
                                false,
                                SequenceOutcome::Done,
                                "",
                                {"W 70 30 00 40"},
                                1,
                                {}},
                      GuardCase{"above the maximum",
                                Mirror,
                                0x04,
                                false,
                                SequenceOutcome::Refused,
                                "value 0x04 is outside the range 0x00 to 0x03 of Mirror",
                                {},
                                0,
                                {}},
                      GuardCase{"an identity row",
                                CameraType,
                                0x01,
                                false,
                                SequenceOutcome::Refused,
                                "CameraType (0xF4) is an identity register (camera type)",
                                {},
                                0,
                                {}},
                      GuardCase{"an identity row, forced",
                                CameraType,
                                0x01,
                                true,
                                SequenceOutcome::Done,
                                "",
                                {"W 70 30 F4 01"},
                                1,
                                {}},
                      GuardCase{"the command register",
                                MaintenanceCommand,
                                0x99,
                                false,
                                SequenceOutcome::Refused,
                                "MaintenanceCommand (0xF0) is the maintenance command register",
                                {},
                                0,
                                {}},
                      GuardCase{"the command register, forced: reboot with its wait and re-read",
                                MaintenanceCommand,
                                0x99,
                                true,
                                SequenceOutcome::Done,
                                "",
                                {"W 70 30 F0 99"},
                                1 + kParameterCount,
                                {"sleep 2000"}},
                      GuardCase{"the command register, forced, a code of no command",
                                MaintenanceCommand,
                                0x77,
                                true,
                                SequenceOutcome::Done,
                                "",
                                {"W 70 30 F0 77"},
                                1,
                                {}}),
    [](const ::testing::TestParamInfo<GuardCase>& info) {
        // Test names may hold only letters, digits and underscores, while the case names have
        // spaces and commas. The index stands in for them, so "above the maximum" runs as Case1.
        return "Case" + std::to_string(info.index);
    });

// Push to White: the steps of each kind on the bus and through the sleep seam.
TEST_F(RegisterSequences, PushToWhiteAutoPollsClearsReadsAndWritesTheGains) {
    StartCamera();
    std::vector<std::uint8_t> started;
    // The callback receives the mode once it is started, and the final true asks for the gains to
    // be written to the camera as well as returned.
    const PushWhiteResult result = RunPushToWhite(
        camera_, kPushWhiteAuto, [&](std::uint8_t mode) { started.push_back(mode); }, true);
    ASSERT_TRUE(result.Succeeded());
    EXPECT_THAT(started, ElementsAre(0x10));
    EXPECT_EQ(result.finalMode, kPushWhiteDone);
    const std::vector<std::string> trace = Trace();
    // The start, three polls, six clears, six reads, six gain writes.
    ASSERT_THAT(trace, SizeIs(1 + 3 + 6 + 6 + 6));
    EXPECT_EQ(trace[0], "W 70 30 1A 10");
    for (std::size_t poll = 1; poll <= 3; ++poll) {
        EXPECT_THAT(trace[poll], StartsWith("R 70 31 1A"));
    }
    // The trace falls into fixed blocks: the start at 0, polls at 1 to 3, clears at 4 to 9, result
    // reads at 10 to 15 and gain writes at 16 to 21. Clears and reads both run through registers
    // 0x60 to 0x65.
    for (std::size_t clear = 0; clear < 6; ++clear) {
        EXPECT_EQ(trace[4 + clear], "W 70 30 " + TraceByte(0x60 + clear) + " 00");
        EXPECT_THAT(trace[10 + clear], StartsWith("R 70 31 " + TraceByte(0x60 + clear)));
    }
    // High row first: red 0x23/0x22, green 0x25/0x24, blue 0x27/0x26.
    const unsigned gainRegisters[] = {0x23, 0x22, 0x25, 0x24, 0x27, 0x26};
    for (std::size_t write = 0; write < 6; ++write) {
        EXPECT_THAT(trace[16 + write], StartsWith("W 70 30 " + TraceByte(gainRegisters[write])));
    }
    // Each colour has a low and a high result register: 0x60 and 0x61 for red, 0x62 and 0x63 for
    // green, 0x64 and 0x65 for blue. The gain keeps nine bits of the pair, so a high byte of 0x03
    // and a low byte of 0x20 make 0x320, which is cut to 0x120.
    for (std::size_t colour = 0; colour < 3; ++colour) {
        const unsigned low = adapter_->CameraRegister(static_cast<std::uint8_t>(0x60 + 2 * colour));
        const unsigned high =
            adapter_->CameraRegister(static_cast<std::uint8_t>(0x61 + 2 * colour));
        EXPECT_EQ(result.gains[colour], ((high << 8) | low) & 0x1FF);
        EXPECT_EQ(adapter_->CameraRegister(static_cast<std::uint8_t>(0x22 + 2 * colour)),
                  result.gains[colour] & 0xFF);
    }
    // One sleep of 100 for each of the three polls, then six of 10. The order counts, as
    // ElementsAreArray compares position by position.
    std::vector<std::string> expectedSleeps(3, "sleep 100");
    expectedSleeps.insert(expectedSleeps.end(), 6, "sleep 10");
    EXPECT_THAT(events_, ElementsAreArray(expectedSleeps));
}

TEST_F(RegisterSequences, PushToWhiteManualSettlesWithoutPollingAndLeavesTheGainsToTheWindow) {
    StartCamera();
    // Without the last argument of the automatic run no gains are written, so the trace ends after
    // the start, six clears and six reads.
    const PushWhiteResult result = RunPushToWhite(camera_, kPushWhiteManual);
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(result.finalMode, 0x90);
    const std::vector<std::string> trace = Trace();
    ASSERT_THAT(trace, SizeIs(1 + 6 + 6));
    EXPECT_EQ(trace[0], "W 70 30 1A 90");
    EXPECT_EQ(events_.front(), "sleep 10");
    // One sleep to settle takes the place of the three polling sleeps; the other six are the same
    // as in the automatic run.
    EXPECT_THAT(events_, SizeIs(1 + 6));
}

TEST_F(RegisterSequences, PushToWhiteWritesNoGainAfterAFailedResultRead) {
    emu::AdapterOptions options;
    // Only reads of 0x62 fail. Its clear is a write, starts with 0x30 and still goes through, so
    // the run gets as far as the third result read: 1 + 6 + 3 accesses.
    options.bus.nackPrefixes = {{0x31, 0x62}};
    StartCamera(options);
    // The gain writes are asked for here, so their absence from the trace is due to the failed
    // read and not to the arguments.
    const PushWhiteResult result = RunPushToWhite(camera_, kPushWhiteManual, {}, true);
    EXPECT_FALSE(result.Succeeded());
    ASSERT_NE(result.results.failure.failedRow, nullptr);
    EXPECT_EQ(result.results.failure.failedRow->id, PushWhiteGreenLow);
    // 44 is the length of the expected text; whatever follows the register number is left open.
    EXPECT_EQ(result.results.statusText.substr(0, 44),
              "Push to White stopped: reading register 0x62");
    const std::vector<std::string> trace = Trace();
    EXPECT_THAT(trace, SizeIs(1 + 6 + 3));
    // The prefix covers registers 0x20 to 0x2F and with them all six gain registers. The start at
    // 0x1A and the clears from 0x60 on do not match it.
    EXPECT_TRUE(std::ranges::none_of(
        trace, [](const std::string& line) { return line.starts_with("W 70 30 2"); }));
}

}  // namespace
}  // namespace t9l53
