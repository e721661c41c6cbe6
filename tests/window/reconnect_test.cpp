// The window after its adapter went away, or when it was not there at start-up: the status line,
// the once-a-second look for the adapter, the reconnect and its re-read, and that nothing the
// user did meanwhile is written after it. Unplugging removes the emulated adapter; plugging in
// starts a new one whose camera holds the values given (a camera that kept its registers, or one
// that restarted).
#include <algorithm>

#include "adapter_watch.h"
#include "camera_link.h"
#include "control_catalogue.h"
#include "emulated_i2c_dev.h"
#include "panel_fixture.h"
#include "register_trace_lines.h"

namespace t9l53::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr int kBrightnessSlider = 1005;
constexpr int kBrightnessEdit = 1010;
constexpr const char* kSerialRead = "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31";
constexpr const char* kReconnectedLine =
    "Adapter plugged in again: reconnected, and every control shows the camera's values";

class ReconnectTest : public PanelFixture {
  protected:
    // The camera's registers of every row, as they stand.
    CameraValues CameraRows() {
        CameraValues values;
        for (const ParameterEntry& row : kInitialParameterRows) {
            values.emplace_back(row.registerNumber, adapter_->CameraRegister(row.registerNumber));
        }
        return values;
    }
    void Unplug() { adapter_.reset(); }
    // A new adapter whose camera holds `values` over its power-on ones.
    void PlugIn(const CameraValues& values = {}, emu::AdapterOptions options = {}) {
        StartCamera(std::move(options));
        for (const auto& [number, value] : values) {
            SetCameraRegister(number, value);
        }
        ClearTrace();
    }
    // What the re-read after a reconnect puts on the bus: the probe, every row in table order,
    // the serial number; reads only.
    std::vector<std::string> RereadTrace() {
        std::vector<std::string> lines = {trace::RegisterRead(0xFF, 0x01)};
        for (const ParameterEntry& row : kInitialParameterRows) {
            lines.push_back(trace::RegisterRead(row.registerNumber,
                                                adapter_->CameraRegister(row.registerNumber)));
        }
        lines.emplace_back(kSerialRead);
        return lines;
    }
    long LineShown(const std::string& text) const {
        const auto& calls = view_->Calls();
        return std::count(calls.begin(), calls.end(), "SetStatusLine " + text);
    }
};

TEST_F(ReconnectTest, AConnectedIdleWindowLooksForNothingAndMakesNoTraffic) {
    OpenWindow();
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
    EXPECT_FALSE(view_->RunRepeated());
    view_->RunPosted();
    EXPECT_THAT(Trace(), IsEmpty());
}

// The fifth adapter kind: a Linux I2C bus that is not there when the window starts is opened once
// it appears.
TEST_F(ReconnectTest, AWindowStartedWithoutItsI2cBusFindsItOnceThere) {
    WriteSettings("dongle = I2CDEV\nbus = 3\n");
    emu::AdapterOptions none;
    none.noAdapter = true;  // a testbed without a bus
    StartCamera(none);
    OpenPanel();
    ShowPanel();
    EXPECT_THAT(view_->StatusLine(), ::testing::EndsWith(kAdapterAbsentEnding));
    EXPECT_EQ(view_->RepeatPeriod(), kAdapterLookPeriodMs);
    const std::size_t startMessages = messages_.size();
    EXPECT_TRUE(view_->RunRepeated());
    EXPECT_EQ(messages_.size(), startMessages);

    Unplug();
    emu::I2cDevOptions options;
    options.bus.trace = trace_;
    std::string error;
    const auto bus = emu::EmulatedI2cDev::Start(options, error);
    ASSERT_TRUE(bus) << error;
    bus->WithBus([](emu::I2cBus& i2c) { SetRegister(i2c, 0x00, 0x5A); });
    EXPECT_TRUE(view_->RunRepeated());
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace().front(), trace::RegisterRead(0xFF, 0x01));
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_EQ(view_->Text(kBrightnessEdit), "0x5A");
    EXPECT_THAT(view_->StatusLine(), StartsWith(kReconnectedLine));
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
    panel_.reset();
    CloseLink();
}

}  // namespace
}  // namespace t9l53::testing
