// The link status line's states, fed access results as the link reports them.
#include <gtest/gtest.h>

#include "link_status.h"

namespace t9l53 {
namespace {

CameraTransfer RegisterWrite(std::uint8_t registerNumber, std::uint8_t& value) {
    return {TransferDirection::Write, static_cast<std::uint16_t>(0x3000 | registerNumber), 2,
            &value, 1};
}
CameraTransfer RegisterRead(std::uint8_t registerNumber, std::uint8_t& value) {
    return {TransferDirection::Read, static_cast<std::uint16_t>(0x3100 | registerNumber), 2, &value,
            1};
}

constexpr const char* kAnswering = "Camera 0x70 on Kestronel I2C Dongle: answering";

TEST(LinkStatus, FollowsTheNewestAccess) {
    CameraParameterTable table;
    LinkStatus status(table);
    const LinkSettings settings;
    std::uint8_t value = 0;
    EXPECT_EQ(status.Text(), "");

    status.AccessDone(RegisterRead(0xFF, value), kAccessOk, {}, settings);
    EXPECT_EQ(status.Text(), kAnswering);
    EXPECT_TRUE(status.Answering());

    status.AccessDone(RegisterWrite(0x00, value), 0x1005, {CauseKind::CameraNack, ""}, settings);
    EXPECT_FALSE(status.Answering());
    EXPECT_EQ(status.Text(),
              "Last write to register 0x00 (Brightness) failed: the camera did not acknowledge; "
              "check the camera's power and wiring and its address (device = in the settings), "
              "then press \"Read Registers\" to bring the window back in step (it may show "
              "values the camera does not have)");

    status.AccessDone(RegisterRead(0x0A, value), 0x100D, {}, settings);
    EXPECT_EQ(status.Text(),
              "Last read of register 0x0A (AeUpSpeed) failed: adapter time-out: the adapter did "
              "not answer in time (code 13); unplug the adapter and plug it in again, then press "
              "\"Read Registers\"");

    status.AccessDone(RegisterRead(0x00, value), 0x1000,
                      {CauseKind::AdapterMissing, "no USB device 1209:0001 is connected"},
                      settings);
    EXPECT_EQ(
        status.Text(),
        "No adapter: no USB device 1209:0001 is connected; plug the adapter in and the window "
        "connects by itself (or name the right one in the settings and start the window again)");

    status.AccessDone(RegisterRead(0x00, value), kAccessOk, {}, settings);
    EXPECT_EQ(status.Text(), kAnswering);
}

TEST(LinkStatus, UnreadRowsAndUnsavedRegistersUntilCleared) {
    CameraParameterTable table;
    LinkStatus status(table);
    const LinkSettings settings;
    std::uint8_t value = 0;
    status.AccessDone(RegisterRead(0x0A, value), 0x1005, {}, settings);
    status.TableReadStopped(0x0A);
    EXPECT_FALSE(status.Answering());
    status.AccessDone(RegisterRead(0xFF, value), kAccessOk, {}, settings);
    EXPECT_EQ(status.Text(),
              "Registers from 0x0A on were not read from the camera: they show the program's "
              "defaults");
    status.TableReadCompleted();
    EXPECT_EQ(status.Text(), kAnswering);

    status.RegistersNotSaved(3, false);
    EXPECT_EQ(status.Text(),
              "3 registers could not be read from the camera: the saved file holds FF for them");
    status.RegistersNotSaved(1, true);
    EXPECT_EQ(status.Text(),
              "1 register could not be read from the camera: the file was not replaced and keeps "
              "its earlier contents");
    status.AccessDone(RegisterRead(0xFF, value), kAccessOk, {}, settings);
    EXPECT_EQ(status.Text(), kAnswering);
}

TEST(LinkStatus, FailedConnectionIsSaidCapitalised) {
    CameraParameterTable table;
    LinkStatus status(table);
    status.ConnectionFailed("library not found: libft4222.so not found");
    EXPECT_EQ(status.Text(), "Library not found: libft4222.so not found");
    EXPECT_FALSE(status.Answering());
}

}  // namespace
}  // namespace t9l53
