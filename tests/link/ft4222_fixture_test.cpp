// The FT4222 kind through the real run-time loading of libft4222.so (the fake in the fixture
// folder, found along LD_LIBRARY_PATH), serving the emulated camera.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera_state.h"
#include "ft4222_link.h"
#include "ftdi_functions.h"
#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kConnectionFailed;
using ::testing::Not;

class Ft4222FixtureTest : public testing::LinkSession {
  protected:
    void Use(const char* devices, bool silent = false) {
        UseFake("libft4222.so", "T9L53_FAKE_FT4222_DEVICES", devices, silent);
    }
};

TEST_F(Ft4222FixtureTest, TheLibraryIsBoundByItsBareName) {
    Use("FT4222");
    ASSERT_NE(FtdiLibrary(), nullptr);
}

TEST_F(Ft4222FixtureTest, Debug0ServesTheFiveAccessesOnTheFirstMatchingDevice) {
    Use("FT232R USB UART,FT4222 A,FT4222,FT4222 A");
    EXPECT_EQ(Connect("dongle = I2CFT4222\nspeed = 400000\ndevice = 0x70\ndebug = 0\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    ASSERT_EQ(Ft4222Devices(Link()).size(), 3u);
    EXPECT_THAT(Calls(), ElementsAre("FT_CreateDeviceInfoList", "FT_GetDeviceInfoDetail 0",
                                     "FT_GetDeviceInfoDetail 1", "FT_GetDeviceInfoDetail 2",
                                     "FT_GetDeviceInfoDetail 3", "FT_OpenEx 102 4",
                                     "FT4222_I2CMaster_Init 400"));

    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(value, emu::FactoryRegisters()[0x00]);
    EXPECT_EQ(WriteCameraRegister(0x10, 0x5A), kAccessOk);
    EXPECT_EQ(ReadCameraRegister(0x10, value), kAccessOk);
    EXPECT_EQ(value, 0x5A);
    SerialNumber serial{};
    EXPECT_EQ(ReadSerialNumber(serial), kAccessOk);
    EXPECT_EQ(std::string(serial.begin(), serial.end()), "T9L53EMU00000001");
    EepromChunk written{};
    for (std::size_t i = 0; i < written.size(); ++i) {
        written[i] = static_cast<std::uint8_t>(0xF0 - i);
    }
    EepromChunk read{};
    EXPECT_EQ(WriteEepromPage(0xA1, 0x10, written), kAccessOk);
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, read), kAccessOk);
    EXPECT_EQ(read, written);
    EXPECT_THAT(Trace(),
                ElementsAre(::testing::StartsWith("R 70 31 00 : "), "W 70 30 10 5A",
                            "R 70 31 10 : 5A", ::testing::StartsWith("R 70 25 : 54 39 4C 35"),
                            "W 70 A0 10 F0 EF EE ED EC EB EA E9 E8 E7 E6 E5 E4 E3 E2 E1",
                            "R 70 A1 10 : F0 EF EE ED EC EB EA E9 E8 E7 E6 E5 E4 E3 E2 E1"));
    EXPECT_THAT(Calls(), Not(Contains("FT_Close")));

    const std::size_t accessed = Calls().size();
    CloseLink();
    EXPECT_THAT(CallsFrom(accessed), ElementsAre("FT4222_UnInitialize", "FT_Close"));
}

TEST_F(Ft4222FixtureTest, Debug1OpensAndClosesAroundEachAccess) {
    Use("FT4222");
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 1\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    const std::size_t connected = Calls().size();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0xFF, value), kAccessOk);
    EXPECT_EQ(value, emu::kFirmwareMajor);
    EXPECT_THAT(CallsFrom(connected),
                ElementsAre("FT_OpenEx 101 4", "FT4222_I2CMaster_Init 100",
                            "FT4222_I2CMaster_WriteEx 38 02 2", "FT4222_I2CMaster_GetStatus",
                            "FT4222_I2CMaster_ReadEx 38 07 1", "FT4222_I2CMaster_GetStatus",
                            "FT4222_UnInitialize", "FT_Close"));
    const std::size_t accessed = Calls().size();
    CloseLink();
    EXPECT_EQ(Calls().size(), accessed);
}

TEST_F(Ft4222FixtureTest, Debug0WithNoFt4222ListedFailsToConnectAndEveryAccessFails) {
    Use("FT232R USB UART,FT4222H");
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 0\n"), 0);
    EXPECT_THAT(
        messages,
        ElementsAre(std::string(kConnectionFailed) +
                    "\nno adapter: no FT4222 adapter (USB 0403:601c) is listed by libft4222.so"
                    "; plug the adapter in and the window connects by itself (or name the right "
                    "one in the settings and start the window again)"));
    const std::size_t connected = Calls().size();
    std::uint8_t value = 0x33;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x00, 1), kAccessFailed);
    EXPECT_EQ(value, 0x33);
    EXPECT_EQ(Calls().size(), connected);
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(Ft4222FixtureTest, Debug1WithNoDeviceAtAllFailsEveryAccessQuietly) {
    Use("");
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 1\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    SerialNumber serial{};
    EXPECT_EQ(ReadSerialNumber(serial), kAccessFailed);
    EXPECT_THAT(Calls(), ElementsAre("FT_CreateDeviceInfoList"));
}

TEST_F(Ft4222FixtureTest, ASilentCameraFailsAfterTheAttemptsWithTheBusRecovered) {
    Use("FT4222", true);
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_EQ(WriteCameraRegister(0x10, 1), kAccessFailed);
    const auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FT4222_I2CMaster_Write 38 3"), 100);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FT4222_I2CMaster_ReadEx 38 07 1"), 10);
    const auto trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "W 70 30 10 01 NACK"), 100);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x10, value), kAccessFailed);
}

TEST_F(Ft4222FixtureTest, ACameraAtAnotherAddressIsNotReached) {
    Use("FT4222");
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndevice = 0x36\n"), 0);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_THAT(Trace(), Contains("R 36 31 00 : NACK"));
}

}  // namespace
}  // namespace t9l53
