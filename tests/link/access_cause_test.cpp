// The cause table: status and kind to words; the USB adapter's diagnosis on a made-up sysfs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        {0x1005, I2CKESTRONEL, {}, "the camera did not acknowledge (NACK at address 0x70)"},
        {0x100D,
         I2CKESTRONEL,
         {},
         "adapter time-out: the adapter did not answer in time (code 13)"},
        {0x1006,
         I2CKESTRONEL,
         {},
         "bus error: the bus lines are not free: SDA or SCL is held low (code 6)"},
        {-1, I2CKESTRONEL, {}, "no adapter: the adapter went away during the access (status -1)"},
        {0x1019,
         I2CKESTRONEL,
         {},
         "adapter unplugged: the adapter went away (code 25); plug it in again"},
        {0x1000,
         I2CKESTRONEL,
         {CauseKind::AdapterMissing, "no USB device 1209:0001 is connected"},
         "no adapter: no USB device 1209:0001 is connected"},
        {0x1000, I2CFT4222, {}, "bus error: the adapter reported a failed transfer"},
        {0x1000,
         I2CDEV,
         {CauseKind::CameraNack, "No such device or address from /dev/i2c-1"},
         "the camera did not acknowledge (NACK at address 0x70): No such device or address from "
         "/dev/i2c-1"},
        {0x1000,
         I2CBIRD,
         {CauseKind::LibraryMissing, "libi2capi32.so not found"},
         "library not found: libi2capi32.so not found"},
        {0x1000,
         I2CKESTRONEL_NG,
         {CauseKind::NoTransport, ""},
         "no transport: this adapter kind "
         "cannot reach the camera"},
        {0x1000,
         I2CFT4222,
         {CauseKind::AdapterUnplugged, ""},
         "adapter unplugged: the adapter went away; plug it in again"},
        {0, I2CKESTRONEL, {}, ""},
    };
    for (const CauseCase& c : cases) {
        EXPECT_EQ(CauseText(c.status, c.kind, c.cause, 0x70), c.text) << std::hex << c.status;
    }
    EXPECT_EQ(CauseSummary(0x1005, I2CKESTRONEL, {}), "the camera did not acknowledge");
    EXPECT_TRUE(IsAdapterCause(CauseKind::AccessDenied));
    EXPECT_TRUE(IsAdapterCause(CauseKind::AdapterUnplugged));
    EXPECT_FALSE(IsAdapterCause(CauseKind::CameraNack));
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
