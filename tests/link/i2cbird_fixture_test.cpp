// The i2capi32 kind through the real run-time loading of libi2capi32.so (the fake in the
// fixture folder, found along LD_LIBRARY_PATH), serving the emulated camera.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera_state.h"
#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kConnectionFailed;
using ::testing::Not;

class I2cBirdFixtureTest : public testing::LinkSession {
  protected:
    void Use(const char* interfaceTypes, bool silent = false) {
        UseFake("libi2capi32.so", "T9L53_FAKE_I2C_INTERFACES", interfaceTypes, silent);
    }
};

const std::vector<std::string> kNeverCalled{"I2cRead", "I2cWriteAfterRestart", "I2cGetErrorNumber",
                                            "I2cGetErrorMessage"};

TEST_F(I2cBirdFixtureTest, TheBirdInterfaceIsFoundConfiguredAndServesTheAccesses) {
    Use("Lpt,Usb,I2cBird,I2cBird");
    EXPECT_EQ(Connect("dongle = I2CBIRD\nspeed = 50000\ndevice = 0x70\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(Calls(),
                ElementsAre("I2cOpen 38", "I2cGetNextInterface ", "I2cGetInterfaceTypeStr IF0",
                            "I2cGetNextInterface IF0", "I2cGetInterfaceTypeStr IF1",
                            "I2cGetNextInterface IF1", "I2cGetInterfaceTypeStr IF2",
                            "I2cSetInterfaceType 5EED IF2", "I2cSetIOAddress 5EED 378",
                            "I2cSetBitrate 5EED 50000", "I2cSetTimeout 5EED 100"));

    std::uint8_t value = 0;
    EXPECT_EQ(WriteCameraRegister(0x20, 0x44), kAccessOk);
    EXPECT_EQ(ReadCameraRegister(0x20, value), kAccessOk);
    EXPECT_EQ(value, 0x44);
    SerialNumber serial{};
    EXPECT_EQ(ReadSerialNumber(serial), kAccessOk);
    EXPECT_EQ(std::string(serial.begin(), serial.end()), "T9L53EMU00000001");
    EepromChunk chunk{};
    chunk.fill(0x3C);
    EXPECT_EQ(WriteEepromPage(0xA3, 0x20, chunk), kAccessOk);
    EepromChunk back{};
    EXPECT_EQ(ReadEepromPage(0xA2, 0x20, back), kAccessOk);
    EXPECT_EQ(back, chunk);
    const auto trace = Trace();
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0], "W 70 30 20 44");
    EXPECT_EQ(trace[1], "R 70 31 20 : 44");
    EXPECT_TRUE(trace[2].starts_with("R 70 25 : 54 39"));
    EXPECT_TRUE(trace[3].starts_with("W 70 A2 20 3C"));
    EXPECT_TRUE(trace[4].starts_with("R 70 A3 20 : 3C"));
    for (const auto& entry : kNeverCalled) {
        EXPECT_THAT(Calls(), Not(Contains(entry)));
    }

    const std::size_t accessed = Calls().size();
    CloseLink();
    EXPECT_THAT(CallsFrom(accessed), ElementsAre("I2cClose 5EED"));
}

TEST_F(I2cBirdFixtureTest, TheSearchStopsAtTheFirstEmptyTypeName) {
    Use("Lpt,Usb");
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(messages,
                ElementsAre(std::string(kConnectionFailed) +
                            "\nno adapter: libi2capi32.so lists no \"I2cBird\" interface"
                            "; plug the adapter in and the window connects by itself (or name the "
                            "right one in the settings and start the window again)"));
    EXPECT_THAT(Calls(),
                ElementsAre("I2cOpen 38", "I2cGetNextInterface ", "I2cGetInterfaceTypeStr IF0",
                            "I2cGetNextInterface IF0", "I2cGetInterfaceTypeStr IF1",
                            "I2cGetNextInterface IF1", "I2cGetInterfaceTypeStr IF2"));
    // The handle is 0: accesses fail, and nothing is closed at the end.
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x00, 0), kAccessFailed);
    EXPECT_THAT(Trace(), IsEmpty());
    CloseLink();
    EXPECT_THAT(Calls(), Not(Contains(::testing::StartsWith("I2cClose"))));
}

TEST_F(I2cBirdFixtureTest, AnEmptyListEndsTheSearchAtOnce) {
    Use("");
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(messages,
                ElementsAre(std::string(kConnectionFailed) +
                            "\nno adapter: libi2capi32.so lists no \"I2cBird\" interface"
                            "; plug the adapter in and the window connects by itself (or name the "
                            "right one in the settings and start the window again)"));
    EXPECT_THAT(Calls(),
                ElementsAre("I2cOpen 38", "I2cGetNextInterface ", "I2cGetInterfaceTypeStr IF0"));
}

TEST_F(I2cBirdFixtureTest, AfterAFailedConnectionNoAccessCallsTheLibrary) {
    struct Case {
        const char* name;
        const char* interfaces;
        const char* openFails;
        const char* cause;  // the line the connection message gains
    };
    for (const Case& c : {Case{"no I2cBird interface", "Lpt,Usb", "0",
                               "no adapter: libi2capi32.so lists no \"I2cBird\" interface; plug "
                               "the adapter in and the window connects by itself (or name the "
                               "right one in the settings and start the window again)"},
                          Case{"I2cOpen gave 0", "I2cBird", "1",
                               "no adapter: the adapter could not be found; plug the adapter in "
                               "and the window connects by itself (or name the right one in the "
                               "settings and start the window again)"}}) {
        SCOPED_TRACE(c.name);
        FreshLink();
        messages.clear();
        setenv("T9L53_FAKE_I2C_OPEN_FAILS", c.openFails, 1);
        Use(c.interfaces);
        EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
        EXPECT_THAT(messages, ElementsAre(std::string(kConnectionFailed) + "\n" + c.cause));
        const std::size_t connected = Calls().size();
        testing::ExpectEveryAccessFails();
        CloseLink();
        EXPECT_THAT(CallsFrom(connected), IsEmpty());
        EXPECT_THAT(Trace(), IsEmpty());
    }
    unsetenv("T9L53_FAKE_I2C_OPEN_FAILS");
}

TEST_F(I2cBirdFixtureTest, CloseLinkForgetsTheClosedHandle) {
    Use("I2cBird");
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    const std::size_t connected = Calls().size();
    CloseLink();
    EXPECT_THAT(CallsFrom(connected), ElementsAre("I2cClose 5EED"));
    CloseLink();
    testing::ExpectEveryAccessFails();
    EXPECT_THAT(CallsFrom(connected), ElementsAre("I2cClose 5EED"));
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(I2cBirdFixtureTest, TypeNamesAreReadOnAtMost99Characters) {
    // The first name has no terminator within its 99 characters; the second is the one.
    Use((std::string(120, 'L') + ",I2cBird").c_str());
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(Calls(), Contains("I2cSetInterfaceType 5EED IF1"));
    // A name that begins with "I2cBird" but goes on is another type.
    FreshLink();
    Use(("I2cBird" + std::string(100, 'x') + ",I2cBird").c_str());
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(Calls(), Contains("I2cSetInterfaceType 5EED IF1"));
}

TEST_F(I2cBirdFixtureTest, AReadTheCameraDoesNotAcknowledgeFails) {
    Use("I2cBird", true);
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x00, 1), kAccessFailed);
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 00 : NACK", "W 70 30 00 01 NACK"));
}

}  // namespace
}  // namespace t9l53
