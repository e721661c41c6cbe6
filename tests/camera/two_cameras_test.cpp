// Two cameras in one process, each on its own Linux I2C bus (the emulated /dev/i2c-3 and
// /dev/i2c-4): every access of one camera reaches its own bus only, and each table mirrors its
// own camera.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "camera.h"
#include "emulated_i2c_dev.h"
#include "maintenance_sequence.h"
#include "parameter_reads.h"
#include "seams.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// One camera on its bus, with the bus's own trace.
struct CameraOnBus {
    CameraOnBus(unsigned number, std::uint8_t value) : busNumber(number), brightness(value) {}

    unsigned busNumber;
    std::uint8_t brightness;  // what the camera holds in register 0x00
    // Shared with the bus, which writes to it, so the test can read the lines at any time.
    std::shared_ptr<emu::MemoryTrace> trace = std::make_shared<emu::MemoryTrace>();
    std::unique_ptr<emu::EmulatedI2cDev> bus;
    // Declared after bus and therefore destroyed before it, so the camera's link does not outlive
    // the bus it uses.
    Camera camera;  // its own link state and table
};

// Takes no part in the sequence: failures are answered with false and notices are dropped.
class NoticeOnly : public MaintenanceObserver {
  public:
    bool GoOnAfterFailedWrite(const MaintenanceAction&, AccessStatus) override { return false; }
    bool GoOnAfterFailedReread(const TableRead&) override { return false; }
    void Notice(std::string_view, std::string_view) override {}
};

class TwoCamerasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both seams belong to the whole process. The functions found here are kept and put back
        // in TearDown, so that later tests do not call into a destroyed fixture.
        previousMessages_ =
            SetMessageFunction([this](MessageOwner, const std::string& text, const std::string&) {
                messages_.push_back(text);
            });
        previousSleep_ = SetSleepFunction([](unsigned) {});
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/t9l53-two-cameras-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Each bus is up and its camera connected before the next bus starts.
        for (CameraOnBus& side : sides_) {
            emu::I2cDevOptions options;
            options.busNumber = side.busNumber;
            options.bus.trace = side.trace;
            std::string error;
            side.bus = emu::EmulatedI2cDev::Start(options, error);
            ASSERT_TRUE(side.bus) << error;
            // Sets the brightness on the emulated camera directly instead of through the bus, so
            // this write leaves no line in the trace and the tests can compare whole traces.
            side.bus->WithBus([&](emu::I2cBus& bus) {
                const std::vector<std::uint8_t> bytes = {0x30, 0x00, side.brightness};
                ASSERT_TRUE(bus.Camera().Write(bytes));
            });
            const auto path = folder_ / ("bus" + std::to_string(side.busNumber) + ".cfg");
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file before Connect reads it.
            std::ofstream(path) << "dongle = I2CDEV\nbus = " << side.busNumber << "\n";
            ASSERT_EQ(side.camera.Connect(nullptr, path.c_str()).outcome,
                      ConnectOutcome::Connected);
        }
        ASSERT_THAT(messages_, IsEmpty());
    }
    void TearDown() override {
        // The camera lets go of its link while its bus still exists; only then is the bus taken
        // down.
        for (CameraOnBus& side : sides_) {
            side.camera.Close();
            side.bus.reset();
        }
        SetMessageFunction(previousMessages_);
        SetSleepFunction(previousSleep_);
        std::filesystem::remove_all(folder_);
    }

    // The two brightness values differ, so a read that reached the wrong bus would return the
    // other camera's value.
    std::array<CameraOnBus, 2> sides_{{{3, 0x11}, {4, 0x22}}};
    std::vector<std::string> messages_;

  private:
    std::filesystem::path folder_;
    MessageFunction previousMessages_;
    SleepFunction previousSleep_;
};

TEST_F(TwoCamerasTest, EachCameraReadsAndWritesOnItsOwnBus) {
    auto& [first, second] = sides_;
    EXPECT_EQ(ReadParameterRow(first.camera, Brightness).value, 0x11);
    EXPECT_EQ(ReadParameterRow(second.camera, Brightness).value, 0x22);
    // The second camera is written before the first and with another value, so a link or table
    // shared between them would show in the traces or in the rows below.
    EXPECT_EQ(WriteParameterRow(second.camera, Saturation, 0x3C), kAccessOk);
    EXPECT_EQ(WriteParameterRow(first.camera, Saturation, 0x4D), kAccessOk);

    EXPECT_THAT(first.trace->Lines(), ElementsAre("R 70 31 00 : 11", "W 70 30 08 4D"));
    EXPECT_THAT(second.trace->Lines(), ElementsAre("R 70 31 00 : 22", "W 70 30 08 3C"));
    EXPECT_EQ(first.camera.Table().Value(Brightness), 0x11);
    EXPECT_EQ(second.camera.Table().Value(Brightness), 0x22);
    EXPECT_EQ(first.camera.Table().Value(Saturation), 0x4D);
    EXPECT_EQ(second.camera.Table().Value(Saturation), 0x3C);
    EXPECT_EQ(first.bus->CameraRegister(0x08), 0x4D);
    EXPECT_EQ(second.bus->CameraRegister(0x08), 0x3C);
}

TEST_F(TwoCamerasTest, ASequenceOnOneCameraLeavesTheOtherUntouched) {
    auto& [first, second] = sides_;
    // Fills the second table from its camera first, so that any later change to it by the other
    // camera's sequence would be noticed.
    ASSERT_TRUE(ReadAllParameters(second.camera).Succeeded());
    NoticeOnly observer;
    EXPECT_TRUE(RunMaintenanceAction(first.camera, kSaveRegistersCommand, observer));

    // This command is a single write with no re-read after it.
    EXPECT_THAT(first.trace->Lines(), ElementsAre("W 70 30 F0 01"));
    EXPECT_THAT(second.trace->Lines(), SizeIs(kParameterCount));
    EXPECT_EQ(first.camera.Table().Value(MaintenanceCommand), 0x01);
    EXPECT_EQ(second.camera.Table().Value(MaintenanceCommand),
              second.bus->CameraRegister(kCommandRegister));
    EXPECT_EQ(second.camera.Table().Value(Brightness), 0x22);
    // No row of the first camera was read, so its Brightness still has the value of a newly made
    // table, not the camera's 0x11.
    EXPECT_EQ(first.camera.Table().Value(Brightness), CameraParameterTable().Value(Brightness));
}

}  // namespace
}  // namespace t9l53
