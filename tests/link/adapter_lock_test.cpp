// The adapter lock as the link takes it: one name per adapter, a wait for another program's hold
// on the real clock (never the camera's pauses, which tests and the wait scale shorten), taken
// anew by every sequence, and one wait for the many accesses of a refresh.
#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "camera_link.h"
#include "link_state.h"
#include "process_lock.h"
#include "seams.h"

namespace t9l53 {
namespace {

constexpr unsigned kPollsPerWait = kAdapterWaitMs / kAdapterPollMs;

LinkSettings Settings(DongleKind dongle, std::string bus = {}) {
    LinkSettings settings;
    settings.dongle = dongle;
    settings.bus = std::move(bus);
    return settings;
}

TEST(AdapterLockNameTest, OneNamePerAdapterHoweverTheSettingsSpellIt) {
    struct Case {
        LinkSettings first;
        LinkSettings second;
        bool same;
    };
    const Case cases[] = {
        {Settings(I2CDEV, "3"), Settings(I2CDEV, "/dev/i2c-3"), true},
        {Settings(I2CDEV, "3"), Settings(I2CDEV, "4"), false},
        {Settings(I2CDEV, "/dev/i2c-13"), Settings(I2CDEV, "1-3"), false},
        {Settings(I2CKESTRONEL), Settings(I2CFT4222), false},
        {Settings(I2CKESTRONEL), Settings(I2CKESTRONEL_NG), false},
        {Settings(I2CBIRD), Settings(I2CFT4222), false},
        {Settings(I2CDEV, "3"), Settings(I2CKESTRONEL), false},
    };
    for (const Case& c : cases) {
        const std::string first = AdapterLockName(c.first);
        EXPECT_EQ(first == AdapterLockName(c.second), c.same)
            << first << " / " << AdapterLockName(c.second);
        EXPECT_EQ(first.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789-"),
                  std::string::npos)
            << first;
    }
}

// Another holder of the adapter (a lock of its own on the same file, as another program's);
// the camera's pauses and the tries for the adapter recorded apart.
class AdapterLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousSleep_ = SetSleepFunction([this](unsigned ms) { cameraPauses_.push_back(ms); });
        previousPoll_ = SetAdapterPollFunction([this](unsigned ms) {
            ++polls_;
            EXPECT_EQ(ms, kAdapterPollMs);
            if (polls_ == letGoAtPoll_) {
                other_.Release();
            }
        });
        ASSERT_EQ(other_.TryTake(AdapterLockName(link_.Settings())), ProcessLock::Attempt::Taken);
    }
    void TearDown() override {
        SetSleepFunction(previousSleep_);
        SetAdapterPollFunction(previousPoll_);
    }

    LinkState link_;
    ProcessLock other_;
    unsigned polls_ = 0;
    unsigned letGoAtPoll_ = 0;  // 0: the other program never lets go
    std::vector<unsigned> cameraPauses_;

  private:
    SleepFunction previousSleep_;
    AdapterPollFunction previousPoll_;
};

TEST_F(AdapterLockTest, EverySequenceWaitsTheWholeWaitAnewOnTheRealClock) {
    for (int sequence = 1; sequence <= 3; ++sequence) {
        EXPECT_FALSE(link_.HoldAdapter()) << sequence;
        EXPECT_EQ(polls_, sequence * kPollsPerWait) << sequence;
        EXPECT_EQ(link_.BusyHolder(), getpid()) << sequence;
    }
    // The camera's pauses (which T9L53CTL_WAIT_SCALE and set_wait_scale scale) are not the wait.
    EXPECT_THAT(cameraPauses_, ::testing::IsEmpty());
}

TEST_F(AdapterLockTest, AnAdapterLetGoDuringTheWaitIsTakenAndHeldUntilTheLastRelease) {
    letGoAtPoll_ = 3;
    ASSERT_TRUE(link_.HoldAdapter());
    EXPECT_EQ(polls_, 3u);
    EXPECT_FALSE(link_.BusyHolder());
    ASSERT_TRUE(link_.HoldAdapter()) << "holds nest";
    EXPECT_EQ(polls_, 3u) << "an inner hold never waits";
    link_.ReleaseAdapter();
    EXPECT_EQ(other_.TryTake(AdapterLockName(link_.Settings())), ProcessLock::Attempt::Busy);
    link_.ReleaseAdapter();
    EXPECT_EQ(other_.TryTake(AdapterLockName(link_.Settings())), ProcessLock::Attempt::Taken);
}

TEST_F(AdapterLockTest, ARefreshsManyAccessesCostOneWaitAndTheNextSequenceWaitsAgain) {
    std::uint8_t value = 0;
    for (int access = 0; access < 20; ++access) {
        EXPECT_EQ(ReadCameraRegister(link_, static_cast<std::uint8_t>(access), value),
                  kAccessFailed);
        EXPECT_EQ(link_.LastCause().kind, CauseKind::AdapterBusy);
        EXPECT_THAT(link_.LastCauseText(),
                    ::testing::HasSubstr("the adapter is in use by another program (PID " +
                                         std::to_string(getpid()) + ")"));
    }
    EXPECT_EQ(polls_, kPollsPerWait);
    // A sequence of its own right after it still waits.
    EXPECT_FALSE(link_.HoldAdapter());
    EXPECT_EQ(polls_, 2 * kPollsPerWait);
    // So does an access on its own once the refresh is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(kAdapterGaveUpMs + kAdapterPollMs));
    EXPECT_EQ(ReadCameraRegister(link_, 0x0A, value), kAccessFailed);
    EXPECT_EQ(polls_, 3 * kPollsPerWait);
    EXPECT_THAT(cameraPauses_, ::testing::IsEmpty());
}

TEST(AdapterWaitVariable, OnlyAWholeNumberInRangeReplacesTheDefault) {
    const struct {
        const char* text;
        unsigned milliseconds;
    } cases[] = {
        {nullptr, kAdapterWaitMs},
        {"", kAdapterWaitMs},
        {"0", 0},
        {"200", 200},
        {"60000", 60000},
        {"60001", kAdapterWaitMs},
        {"-5", kAdapterWaitMs},
        {"200ms", kAdapterWaitMs},
        {" 200", kAdapterWaitMs},
        {"99999999999999999999", kAdapterWaitMs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdapterWaitFromEnvironment(c.text), c.milliseconds)
            << (c.text == nullptr ? "(unset)" : c.text);
    }
}

}  // namespace
}  // namespace t9l53
