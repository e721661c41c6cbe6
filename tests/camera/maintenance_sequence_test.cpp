// The maintenance sequence against the emulated camera: its steps and waits in order, and what
// an observer that stops or goes on after a failed write or re-read gets.
#include "maintenance_sequence.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <ostream>

#include "camera_fixture.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::SizeIs;

constexpr std::size_t kRereadReads = kParameterCount;

// Adds what the sequence asks of a front end to the fixture's events.
class RecordingObserver : public MaintenanceObserver {
  public:
    RecordingObserver(std::vector<std::string>& events, bool goOn) : events_(events), goOn_(goOn) {}

    bool GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus status) override {
        events_.push_back("write of " + TraceByte(action.code) + " failed");
        EXPECT_NE(status, kAccessOk);
        return goOn_;
    }
    bool GoOnAfterFailedReread(const TableRead& read) override {
        events_.push_back("reread failed at " + TraceByte(read.failedRow->registerNumber));
        EXPECT_NE(read.status, kAccessOk);
        return goOn_;
    }
    void ParametersReread() override { events_.push_back("reread"); }
    void ShowCommandRegister(std::uint8_t registerNumber, std::uint8_t code) override {
        events_.push_back("show " + TraceByte(registerNumber) + " " + TraceByte(code));
    }
    void Notice(std::string_view message, std::string_view caption) override {
        events_.push_back("notice " + std::string(caption) + ": " + std::string(message));
    }

  private:
    std::vector<std::string>& events_;
    bool goOn_;
};

const std::string kCalibrationNotice =
    "notice Message: After restoring calibration defaults the camera needs to be rebooted.";
const std::string kBootloaderNotice =
    "notice Warning: !!! Camera has been restarted and bootloader is now running !!!\n\nThe "
    "camera will not respond to commands from the \nGUI controller application\n\nTo leave the "
    "bootloader, power the camera off and on again.";

struct SequenceCase {
    const char* name;
    const MaintenanceAction& action;
    std::vector<std::string> events;
    bool reread;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

class MaintenanceTest : public CameraTest {
  protected:
    // The command row holds the code written until a full re-read gives it the camera's value.
    std::uint8_t CommandRowAfter(const MaintenanceAction& action,
                                 const std::vector<std::string>& trace) {
        return trace.size() == 1 + kRereadReads ? adapter_->CameraRegister(kCommandRegister)
                                                : static_cast<std::uint8_t>(action.code);
    }
};

class MaintenanceSequence : public MaintenanceTest,
                            public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(MaintenanceSequence, WritesTheCodeThenWaitsRereadsShowsAndTellsInOrder) {
    const SequenceCase& c = GetParam();
    StartCamera();
    RecordingObserver observer(events_, false);
    EXPECT_TRUE(RunMaintenanceAction(camera_, c.action, observer));

    EXPECT_THAT(events_, ElementsAreArray(c.events));
    const std::vector<std::string> trace = Trace();
    ASSERT_THAT(trace, SizeIs(1 + (c.reread ? kRereadReads : 0)));
    EXPECT_EQ(table_.Value(MaintenanceCommand), CommandRowAfter(c.action, trace));
    EXPECT_EQ(trace[0], "W 70 30 F0 " + TraceByte(c.action.code));
    if (c.reread) {
        EXPECT_EQ(trace[1], "R 70 31 00 : " + TraceByte(adapter_->CameraRegister(0x00)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MaintenanceSequence,
    ::testing::Values(
        SequenceCase{"save registers: the write alone", kSaveRegistersCommand, {}, false},
        SequenceCase{"reset registers",
                     kResetRegistersCommand,
                     {"sleep 1000", "reread", "show F0 00"},
                     true},
        SequenceCase{"store", kMaintenanceActions[1], {"show F0 01"}, false},
        SequenceCase{"recover calibration",
                     kMaintenanceActions[3],
                     {"reread", "show F0 04", kCalibrationNotice},
                     true},
        SequenceCase{"restart with current settings: the final wait",
                     kMaintenanceActions[5],
                     {"show F0 10", "sleep 1000"},
                     false},
        SequenceCase{
            "reboot", kMaintenanceActions[9], {"sleep 2000", "reread", "show F0 99"}, true},
        SequenceCase{
            "bootloader", kMaintenanceActions[10], {"show F0 A5", kBootloaderNotice}, false}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
        return "Case" + std::to_string(info.index);
    });

struct FailureCase {
    const char* name;
    const MaintenanceAction& action;
    std::vector<std::uint8_t> nack;
    bool goOn;
    std::vector<std::string> events;
    std::size_t busTransactions;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class MaintenanceFailure : public MaintenanceTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MaintenanceFailure, TheObserverChoosesToStopOrGoOn) {
    const FailureCase& c = GetParam();
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {c.nack};
    StartCamera(options);
    RecordingObserver observer(events_, c.goOn);

    EXPECT_EQ(RunMaintenanceAction(camera_, c.action, observer), c.goOn);

    EXPECT_THAT(events_, ElementsAreArray(c.events));
    const std::vector<std::string> trace = Trace();
    ASSERT_THAT(trace, SizeIs(c.busTransactions));
    EXPECT_EQ(table_.Value(MaintenanceCommand), CommandRowAfter(c.action, trace))
        << "the table keeps what was meant until the camera's own value is read";
    EXPECT_THAT(trace[0], ::testing::StartsWith("W 70 30 F0 " + TraceByte(c.action.code)));
}

const std::vector<std::uint8_t> kCommandWrite = {0x30, 0xF0};
const std::vector<std::uint8_t> kAeUpSpeedRead = {0x31, 0x0A};  // the eleventh row

INSTANTIATE_TEST_SUITE_P(
    Failures, MaintenanceFailure,
    ::testing::Values(FailureCase{"failed write, stop: no wait, no re-read, no notice",
                                  kMaintenanceActions[9],
                                  kCommandWrite,
                                  false,
                                  {"write of 99 failed"},
                                  1},
                      FailureCase{"failed write, go on: the whole sequence",
                                  kMaintenanceActions[9],
                                  kCommandWrite,
                                  true,
                                  {"write of 99 failed", "sleep 2000", "reread", "show F0 99"},
                                  1 + kRereadReads},
                      FailureCase{"failed write, stop, before a notice",
                                  kMaintenanceActions[10],
                                  kCommandWrite,
                                  false,
                                  {"write of A5 failed"},
                                  1},
                      FailureCase{"failed re-read, stop: after the wait, before the notice",
                                  kMaintenanceActions[9],
                                  kAeUpSpeedRead,
                                  false,
                                  {"sleep 2000", "reread failed at 0A"},
                                  1 + 11},
                      FailureCase{
                          "failed re-read, go on: the rows read so far, then the rest",
                          kMaintenanceActions[3],
                          kAeUpSpeedRead,
                          true,
                          {"reread failed at 0A", "reread", "show F0 04", kCalibrationNotice},
                          1 + 11}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return "Case" + std::to_string(info.index);
    });

}  // namespace
}  // namespace t9l53
