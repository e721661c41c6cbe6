// The cause table: status and kind to words; the USB adapter's diagnosis on a made-up sysfs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "access_cause.h"
#include "file_cause.h"
#include "usb_adapter_check.h"

namespace t9l53 {
namespace {

struct CauseCase {
    AccessStatus status;
    DongleKind kind;
    AccessCause cause;
    const char* text;
};

TEST(AccessCause, TableGivesTheWords) {
    const CauseCase cases[] = {
        {0x1005,
         I2CKESTRONEL,
         {},
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings), then press \"Read Registers\""},
        {0x100D,
         I2CKESTRONEL,
         {},
         "adapter time-out: the adapter did not answer in time (code 13); unplug the adapter and "
         "plug it in again, then press \"Read Registers\""},
        {0x1006,
         I2CKESTRONEL,
         {},
         "bus error: the bus lines are not free: SDA or SCL is held low (code 6); check the "
         "camera's wiring, then press \"Read Registers\""},
        {0x1019,
         I2CKESTRONEL,
         {},
         "adapter unplugged: the adapter went away (code 25); plug it in again; the window "
         "reconnects by itself"},
        {-1,
         I2CKESTRONEL,
         {},
         "no adapter: the adapter went away during the access (status -1); plug the adapter in and "
         "the window connects by itself (or name the right one in the settings and start the "
         "window again)"},
        {0x1000,
         I2CFT4222,
         {},
         "bus error: the adapter reported a failed transfer; check the camera's wiring, then "
         "press \"Read Registers\""},
        {0x1000,
         I2CDEV,
         {CauseKind::CameraNack, "No such device or address from /dev/i2c-1"},
         "the camera did not acknowledge (NACK at address 0x70): No such device or address from "
         "/dev/i2c-1; check the camera's power and wiring and its address (device = in the "
         "settings), then press \"Read Registers\""},
        // A detail that says its own fix is not followed by the row's.
        {0x1000,
         I2CDEV,
         {CauseKind::AccessDenied,
          "no permission to open /dev/i2c-1; add the user to the i2c "
          "group"},
         "access denied: no permission to open /dev/i2c-1; add the user to the i2c group"},
        {0, I2CKESTRONEL, {}, ""},
    };
    for (const CauseCase& c : cases) {
        EXPECT_EQ(CauseText(c.status, c.kind, c.cause, 0x70), c.text) << std::hex << c.status;
    }
    EXPECT_EQ(CauseSummary(0x1005, I2CKESTRONEL, {}), "the camera did not acknowledge");
    EXPECT_EQ(CauseWithoutStep(0x1005, I2CKESTRONEL, {}, 0x70),
              "the camera did not acknowledge (NACK at address 0x70)");
    EXPECT_TRUE(IsAdapterCause(CauseKind::AccessDenied));
    EXPECT_TRUE(IsAdapterCause(CauseKind::AdapterUnplugged));
    EXPECT_FALSE(IsAdapterCause(CauseKind::CameraNack));
}

// Each cause in the window, the tool and Python: its words, then the step in that front end's
// terms (a button, a command, a call).
struct FrontEndCase {
    AccessCause cause;
    const char* window;
    const char* tool;
    const char* python;
};

TEST(AccessCause, EachCauseEndsWithTheNextStepOfItsFrontEnd) {
    const FrontEndCase cases[] = {
        {{CauseKind::AdapterMissing, "no USB device 1209:0001 is connected"},
         "no adapter: no USB device 1209:0001 is connected; plug the adapter in and the window "
         "connects by itself (or name the right one in the settings and start the window again)",
         "no adapter: no USB device 1209:0001 is connected; plug the adapter in (or name the "
         "right one in the settings) and run the command again",
         "no adapter: no USB device 1209:0001 is connected; plug the adapter in (or name the "
         "right one in the settings) and open the Camera again"},
        {{CauseKind::AccessDenied, ""},
         "access denied: the adapter may not be opened by this user; give this user access to "
         "the adapter, then unplug it and plug it in again",
         "access denied: the adapter may not be opened by this user; give this user access to "
         "the adapter, then unplug it and plug it in again",
         "access denied: the adapter may not be opened by this user; give this user access to "
         "the adapter, then unplug it and plug it in again"},
        {{CauseKind::AdapterBusy, "the adapter is in use by another program (PID 7)"},
         "adapter in use: the adapter is in use by another program (PID 7); close that program "
         "and try again",
         "adapter in use: the adapter is in use by another program (PID 7); close that program "
         "and try again",
         "adapter in use: the adapter is in use by another program (PID 7); close that program "
         "and try again"},
        {{CauseKind::LibraryMissing, "libi2capi32.so not found in the system's library path"},
         "library not found: libi2capi32.so not found in the system's library path; install the "
         "adapter maker's library, then start the program again",
         "library not found: libi2capi32.so not found in the system's library path; install the "
         "adapter maker's library and run the command again",
         "library not found: libi2capi32.so not found in the system's library path; install the "
         "adapter maker's library, then start Python again"},
        {{CauseKind::AdapterTimeout, ""},
         "adapter time-out: the adapter did not answer in time; unplug the adapter and plug it in "
         "again, then press \"Read Registers\"",
         "adapter time-out: the adapter did not answer in time; unplug the adapter and plug it in "
         "again, then run the command again",
         "adapter time-out: the adapter did not answer in time; unplug the adapter and plug it in "
         "again, then open the Camera again"},
        {{CauseKind::CameraNack, ""},
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings), then press \"Read Registers\"",
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings), or run t9l53ctl scan",
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings, or address=), then try again"},
        {{CauseKind::BusError, ""},
         "bus error: the adapter reported a failed transfer; check the camera's wiring, then "
         "press \"Read Registers\"",
         "bus error: the adapter reported a failed transfer; check the camera's wiring and run "
         "the command again",
         "bus error: the adapter reported a failed transfer; check the camera's wiring and try "
         "again"},
        {{CauseKind::NoTransport, ""},
         "no transport: this adapter kind cannot reach the camera; name another adapter kind "
         "(dongle = in the settings) and start the program again",
         "no transport: this adapter kind cannot reach the camera; name another adapter kind "
         "(dongle = in the settings) and run the command again",
         "no transport: this adapter kind cannot reach the camera; name another adapter kind "
         "(dongle = in the settings, or dongle=)"},
        {{CauseKind::AdapterClosed, ""},
         "adapter closed: the link was closed before this access; start the program again",
         "adapter closed: the link was closed before this access; run the command again",
         "adapter closed: the link was closed before this access; open the Camera again"},
        {{CauseKind::AdapterUnplugged, ""},
         "adapter unplugged: the adapter went away; plug it in again; the window reconnects by "
         "itself",
         "adapter unplugged: the adapter went away; plug it in again and run the command again",
         "adapter unplugged: the adapter went away; plug it in again, then call reconnect()"},
    };
    const FrontEnd program = CauseFrontEnd();
    for (const FrontEndCase& c : cases) {
        SCOPED_TRACE(c.window);
        const std::pair<FrontEnd, const char*> frontEnds[] = {
            {FrontEnd::Window, c.window}, {FrontEnd::Tool, c.tool}, {FrontEnd::Python, c.python}};
        for (const auto& [frontEnd, text] : frontEnds) {
            SetCauseFrontEnd(frontEnd);
            EXPECT_EQ(CauseText(0x1000, I2CKESTRONEL, c.cause, 0x70), text);
        }
    }
    SetCauseFrontEnd(program);
    // Every cause has a step in every front end, and none names another's controls.
    for (int kind = static_cast<int>(CauseKind::AdapterMissing);
         kind <= static_cast<int>(CauseKind::AdapterUnplugged); ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(NextStep(static_cast<CauseKind>(kind), FrontEnd::Window).empty());
        EXPECT_EQ(NextStep(static_cast<CauseKind>(kind), FrontEnd::Tool).find("Read Registers"),
                  std::string_view::npos);
        EXPECT_EQ(NextStep(static_cast<CauseKind>(kind), FrontEnd::Python).find("t9l53ctl"),
                  std::string_view::npos);
    }
    EXPECT_EQ(NextStep(CauseKind::None, FrontEnd::Tool), "");
}

TEST(AccessCause, ControlCharactersAreEscaped) {
    EXPECT_EQ(EscapeControlCharacters("a\nb\rc\td\x01\x7F"), "a\\nb\\rc\\td\\x01\\x7F");
    EXPECT_EQ(CantOpenFileText("x\nt9l53ctl: done", 2),
              "Can't open file x\\nt9l53ctl: done, error = 2\n");
}

class UsbDiagnosis : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("t9l53-usb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "sys");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void AddDevice(const std::string& name, const char* vendor, const char* product) {
        const auto folder = root_ / "sys" / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "idVendor") << vendor << "\n";
        std::ofstream(folder / "idProduct") << product << "\n";
        std::ofstream(folder / "busnum") << "3\n";
        std::ofstream(folder / "devnum") << "7\n";
    }
    AccessCause Diagnose(bool (*mayOpen)(const std::string&) = [](const std::string&) {
        return true;
    }) {
        return DiagnoseUsbAdapter("1209:0001", (root_ / "sys").string(), (root_ / "dev").string(),
                                  mayOpen);
    }

    std::filesystem::path root_;
};

TEST_F(UsbDiagnosis, NoSuchDeviceIsMissing) {
    AddDevice("1-1", "0403", "601c");
    const AccessCause cause = Diagnose();
    EXPECT_EQ(cause.kind, CauseKind::AdapterMissing);
    EXPECT_EQ(cause.detail, "no USB device 1209:0001 is connected");
}

TEST_F(UsbDiagnosis, ANodeThisUserMayNotOpenIsDenied) {
    AddDevice("3-2", "1209", "0001");
    const AccessCause cause = Diagnose([](const std::string&) { return false; });
    EXPECT_EQ(cause.kind, CauseKind::AccessDenied);
    EXPECT_NE(cause.detail.find((root_ / "dev").string() + "/003/007"), std::string::npos);
    EXPECT_NE(cause.detail.find("70-t9l53.rules"), std::string::npos);
}

TEST_F(UsbDiagnosis, AnOpenableDeviceIsHeldByAnotherProgram) {
    AddDevice("3-2", "1209", "0001");
    const AccessCause cause = Diagnose();
    EXPECT_EQ(cause.kind, CauseKind::AdapterBusy);
    EXPECT_EQ(CauseText(0x1000, I2CKESTRONEL, cause, 0x70),
              "adapter in use: the adapter (USB 1209:0001) is in use by another program; close "
              "that program and try again");
}

}  // namespace
}  // namespace t9l53
