// An FT4222 whose cable is pulled, through the real run-time loading of the fake libft4222.so:
// the access that meets it fails as unplugged in the FT4222's own words, the dead handle is
// closed, nothing reaches the library until the link reconnects, and the reconnect finds the
// adapter wherever it came back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera_state.h"
#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ExpectEveryAccessFails;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string kUnpluggedIoError =
    "adapter unplugged: the FT4222 adapter went away (FT_IO_ERROR from libft4222.so); plug it "
    "in again; the window reconnects by itself";

class Ft4222UnplugTest : public testing::LinkSession {
  protected:
    void SetUp() override {
        LinkSession::SetUp();
        UseFake("libft4222.so", "T9L53_FAKE_FT4222_DEVICES", "FT4222", false);
    }
    void Unplug() { FakeControl<void()>("FakeFt4222Unplug")(); }
    void UnplugAtCall(unsigned call) {
        FakeControl<void(unsigned)>("FakeFt4222UnplugAtCall")(call);
    }
    void Replug() { FakeControl<void()>("FakeFt4222Replug")(); }
    static std::string Settings(int debug) {
        return "dongle = I2CFT4222\ndebug = " + std::to_string(debug) + "\n";
    }
    // A fresh link writes 0x5A to register 0x10; then the cable goes, and a read meets that.
    void PulledAfterAWrite(int debug) {
        FreshLink();
        UseFake("libft4222.so");
        ASSERT_EQ(Connect(Settings(debug)), 0);
        EXPECT_EQ(WriteCameraRegister(0x10, 0x5A), kAccessOk);
        Unplug();
        std::uint8_t value = 0;
        EXPECT_EQ(ReadCameraRegister(0x10, value), kAccessFailed);
    }
};

// The library calls of one access on an open adapter, in order.
struct AccessCase {
    const char* name;
    AccessStatus (*run)();
    std::vector<std::string> calls;
    std::size_t transaction;  // the call that puts the transaction on the bus
};

const AccessCase kAccesses[] = {
    {"a register read",
     [] {
         std::uint8_t value = 0;
         return ReadCameraRegister(0x00, value);
     },
     {"FT4222_I2CMaster_WriteEx 38 02 2", "FT4222_I2CMaster_GetStatus",
      "FT4222_I2CMaster_ReadEx 38 07 1", "FT4222_I2CMaster_GetStatus"},
     2},
    {"a register write",
     [] { return WriteCameraRegister(0x10, 0x5A); },
     {"FT4222_I2CMaster_Write 38 3", "FT4222_I2CMaster_GetStatus"},
     0},
    {"an EEPROM write",
     [] {
         EepromChunk chunk{};
         return WriteEepromPage(0xA1, 0x10, chunk);
     },
     {"FT4222_I2CMaster_Write 38 18", "FT4222_I2CMaster_GetStatus"},
     0},
};

TEST_F(Ft4222UnplugTest, AnUnplugDuringAnAccessFailsItAsUnpluggedAndClosesTheDeadHandle) {
    for (const int debug : {0, 1}) {
        for (const AccessCase& access : kAccesses) {
            // The cable goes before each of the access's transfer calls in turn.
            for (std::size_t cut = 0; cut < access.calls.size(); ++cut) {
                SCOPED_TRACE(std::string(access.name) + ", debug " + std::to_string(debug) +
                             ", pulled before " + access.calls[cut]);
                FreshLink();
                UseFake("libft4222.so");
                ASSERT_EQ(Connect(Settings(debug)), 0);
                const std::size_t connected = Calls().size();
                std::vector<std::string> expected;
                if (debug != 0) {
                    expected = {"FT_OpenEx 101 4", "FT4222_I2CMaster_Init 100"};
                }
                UnplugAtCall(static_cast<unsigned>(expected.size() + cut + 1));
                expected.insert(expected.end(), access.calls.begin(),
                                access.calls.begin() + static_cast<std::ptrdiff_t>(cut + 1));
                expected.insert(expected.end(), {"FT4222_UnInitialize", "FT_Close"});

                EXPECT_EQ(access.run(), kAccessFailed);
                EXPECT_TRUE(Link().Unplugged());
                EXPECT_EQ(Link().LastCauseText(), kUnpluggedIoError);
                EXPECT_THAT(CallsFrom(connected), ElementsAreArray(expected));
                // The transaction reached the bus only when the pull came after it; from then
                // on nothing reaches the library: no call, no bus traffic.
                EXPECT_THAT(Trace(), SizeIs(cut > access.transaction ? 1 : 0));
                const std::size_t failed = Calls().size();
                const std::size_t onTheBus = Trace().size();
                ExpectEveryAccessFails();
                EXPECT_EQ(Link().LastCauseText(), kUnpluggedIoError);
                EXPECT_EQ(Calls().size(), failed);
                EXPECT_EQ(Trace().size(), onTheBus);
                CloseLink();
                EXPECT_EQ(Calls().size(), failed);
            }
        }
    }
}

TEST_F(Ft4222UnplugTest, AnAdapterPulledBetweenAccessesIsFoundGoneByTheNextOne) {
    // Debug 0 meets the dead handle; debug 1 no longer finds the listed device to open.
    const std::pair<int, const char*> cases[] = {
        {0, "FT_IO_ERROR from libft4222.so"},
        {1, "FT_DEVICE_NOT_FOUND when opening it"},
    };
    for (const auto& [debug, words] : cases) {
        SCOPED_TRACE("debug " + std::to_string(debug));
        PulledAfterAWrite(debug);
        EXPECT_TRUE(Link().Unplugged());
        EXPECT_EQ(Link().LastCauseText(), "adapter unplugged: the FT4222 adapter went away (" +
                                              std::string(words) +
                                              "); plug it in again; the window reconnects by "
                                              "itself");
        EXPECT_THAT(Trace(), ElementsAre("W 70 30 10 5A"));
    }
}

TEST_F(Ft4222UnplugTest, ReconnectFindsTheAdapterWhereItCameBackAndTheNextAccessWorks) {
    for (const int debug : {0, 1}) {
        SCOPED_TRACE("debug " + std::to_string(debug));
        PulledAfterAWrite(debug);

        std::uint8_t value = 0;
        // Still out: the adapter is looked for afresh and not found.
        const ConnectResult stillOut = Link().Reconnect();
        if (debug == 0) {
            EXPECT_EQ(stillOut.outcome, ConnectOutcome::AdapterNotConnected);
            EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterMissing);
        } else {
            // Opened only by an access, which then finds nothing listed.
            EXPECT_EQ(ReadCameraRegister(0x10, value), kAccessFailed);
            EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterMissing);
        }
        EXPECT_FALSE(Link().Unplugged());

        // Back on another port: listed again at a new location, opened there.
        Replug();
        const std::size_t replugged = Calls().size();
        EXPECT_EQ(Link().Reconnect().outcome, ConnectOutcome::Connected);
        EXPECT_THAT(messages, IsEmpty());
        value = 0;
        EXPECT_EQ(ReadCameraRegister(0x10, value), kAccessOk);
        EXPECT_EQ(value, 0x5A);
        std::vector<std::string> expected = {"FT_CreateDeviceInfoList", "FT_GetDeviceInfoDetail 0"};
        const std::vector<std::string> open = {"FT_OpenEx 111 4", "FT4222_I2CMaster_Init 100"};
        const std::vector<std::string> read = {
            "FT4222_I2CMaster_WriteEx 38 02 2", "FT4222_I2CMaster_GetStatus",
            "FT4222_I2CMaster_ReadEx 38 07 1", "FT4222_I2CMaster_GetStatus"};
        expected.insert(expected.end(), open.begin(), open.end());
        expected.insert(expected.end(), read.begin(), read.end());
        if (debug != 0) {
            expected.insert(expected.end(), {"FT4222_UnInitialize", "FT_Close"});
        }
        EXPECT_THAT(CallsFrom(replugged), ElementsAreArray(expected));
        EXPECT_THAT(Trace(), ElementsAre("W 70 30 10 5A", "R 70 31 10 : 5A"));
    }
}

TEST_F(Ft4222UnplugTest, AnAdapterMissingAtStartUpIsFoundByAReconnectOncePluggedIn) {
    Unplug();
    EXPECT_EQ(Connect(Settings(0)), 0);
    EXPECT_THAT(messages, ElementsAre(::testing::HasSubstr(
                              "no adapter: no FT4222 adapter (USB 0403:601c) is listed")));
    Replug();
    EXPECT_EQ(Link().Reconnect().outcome, ConnectOutcome::Connected);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0xFF, value), kAccessOk);
    EXPECT_EQ(value, emu::kFirmwareMajor);
}

TEST_F(Ft4222UnplugTest, ACameraThatDoesNotAnswerIsNoUnplug) {
    UseFake("libft4222.so", "T9L53_FAKE_FT4222_DEVICES", "FT4222", true);
    ASSERT_EQ(Connect(Settings(0)), 0);
    EXPECT_EQ(WriteCameraRegister(0x10, 1), kAccessFailed);
    EXPECT_FALSE(Link().Unplugged());
    EXPECT_EQ(Link().LastCause().kind, CauseKind::BusError);
    // The adapter stays open: the next access goes to the library again.
    const std::size_t failed = Calls().size();
    EXPECT_EQ(WriteCameraRegister(0x10, 1), kAccessFailed);
    EXPECT_GT(Calls().size(), failed);
}

}  // namespace
}  // namespace t9l53
