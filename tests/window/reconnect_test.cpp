// The window after its adapter went away, or when it was not there at start-up: the status line,
// the once-a-second look for the adapter, the reconnect and its re-read, and that nothing the
// user did meanwhile is written after it. The emulated cable is pulled at a chosen transaction
// (or by the test) and plugged in again by the test; the looks are run by the test, one per
// period, on the recording view.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "adapter_watch.h"
#include "camera_link.h"
#include "control_catalogue.h"
#include "emulated_i2c_dev.h"
#include "hex_text.h"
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
// The window's start-up: the probe, every row, the serial number.
constexpr std::uint64_t kStartUpTransactions = 1 + 110 + 1;

class ReconnectTest : public PanelFixture {
  protected:
    void PlugIn() {
        std::string error;
        ASSERT_TRUE(adapter_->Replug(error)) << error;
    }
    // What the re-read after a reconnect puts on the bus: the probe, every row in table order,
    // the serial number; reads only.
    template <typename Transport>
    static std::vector<std::string> RereadTrace(Transport& transport) {
        std::vector<std::string> lines = {trace::RegisterRead(0xFF, 0x01)};
        for (const ParameterEntry& row : kInitialParameterRows) {
            lines.push_back(trace::RegisterRead(row.registerNumber,
                                                transport.CameraRegister(row.registerNumber)));
        }
        lines.emplace_back(kSerialRead);
        return lines;
    }
    std::vector<std::string> RereadTrace() { return RereadTrace(*adapter_); }
    long LineShown(const std::string& text) const {
        const auto& calls = view_->Calls();
        return std::count(calls.begin(), calls.end(), "SetStatusLine " + text);
    }
    // One period of the look; then what it posted.
    void Look() {
        EXPECT_TRUE(view_->RunRepeated());
        view_->RunPosted();
    }
};

TEST_F(ReconnectTest, AWindowStartedWithoutAdapterFindsItOncePluggedIn) {
    WriteSettings();
    emu::AdapterOptions none;
    none.noAdapter = true;
    StartCamera(none);
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x5A); });
    OpenPanel();
    ShowPanel();
    ASSERT_EQ(messages_.size(), 1u);  // start-up's own message, as before
    EXPECT_EQ(messages_[0].caption, "ERROR");
    EXPECT_EQ(
        view_->StatusLine(),
        "No adapter: no USB device 1209:0001 is connected; plug the adapter in and the window "
        "connects by itself (or name the right one in the settings and start the window "
        "again)");
    EXPECT_EQ(view_->RepeatPeriod(), kAdapterLookPeriodMs);

    // Still missing: the look finds nothing and says nothing more.
    Look();
    Look();
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(view_->RepeatPeriod(), kAdapterLookPeriodMs);
    EXPECT_THAT(Trace(), IsEmpty());

    PlugIn();
    Look();
    EXPECT_EQ(Trace(), RereadTrace());
    EXPECT_EQ(view_->Text(kBrightnessEdit), "0x5A");
    EXPECT_EQ(view_->SliderPosition(kBrightnessSlider), 0x5A);
    EXPECT_THAT(view_->StatusLine(), StartsWith(kReconnectedLine));
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(ReconnectTest, AConnectedIdleWindowLooksForNothingAndMakesNoTraffic) {
    OpenWindow();
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
    EXPECT_FALSE(view_->RunRepeated());
    view_->RunPosted();
    EXPECT_THAT(Trace(), IsEmpty());
}

struct UnplugMoment {
    const char* name;
    // The transaction the cable pull cuts, after the start-up's; none: the test pulls it after
    // start-up, while the window is idle.
    std::optional<std::uint64_t> unplugAfterStartUp;
    bool duringStartUp;                       // the pull cuts the start-up's read instead
    std::function<void(RecordingView&)> act;  // what the user does then
    std::size_t messages;  // the design's own message boxes for the failure (start-up, a button)
};

void PrintTo(const UnplugMoment& moment, std::ostream* out) {
    *out << moment.name;
}

void Drag(RecordingView& view) {
    for (int position = 0x45; position <= 0x4A; ++position) {
        view.MoveSlider(kBrightnessSlider, position);
    }
}

class UnplugMomentTest : public ReconnectTest,
                         public ::testing::WithParamInterface<UnplugMoment> {};

// The cable comes out; what fails is said once on the line, with no more message boxes than
// the design's own; plugged in again, the window reconnects at its next look, reads everything
// and writes nothing: what the user did while it was out is not replayed.
TEST_P(UnplugMomentTest, IsSaidOnceAndNothingIsReplayedAfterTheReconnect) {
    const UnplugMoment& moment = GetParam();
    emu::AdapterOptions options;
    if (moment.duringStartUp) {
        options.cable.unplugAt = 20;
    } else if (moment.unplugAfterStartUp) {
        options.cable.unplugAt = kStartUpTransactions + *moment.unplugAfterStartUp;
    }
    WriteSettings();
    StartCamera(options);
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x44); });
    OpenPanel();
    ShowPanel();
    if (!moment.duringStartUp) {
        ASSERT_EQ(Trace().size(), kStartUpTransactions);
        ASSERT_EQ(view_->StatusLine(), "Camera 0x70 on Kestronel I2C Dongle: answering");
        if (!moment.unplugAfterStartUp) {
            // The node the pulls at a transaction are awaited by is where it is looked for.
            ASSERT_TRUE(std::filesystem::exists(TestbedPath(adapter_->DeviceNode())));
            adapter_->Unplug();
        }
    }
    if (moment.act) {
        moment.act(*view_);
    }
    if (moment.unplugAfterStartUp || moment.duringStartUp) {
        ASSERT_NO_FATAL_FAILURE(AwaitPull(adapter_->DeviceNode()));
    }
    EXPECT_EQ(view_->StatusLine(), kAdapterUnpluggedLine);
    EXPECT_EQ(LineShown(kAdapterUnpluggedLine), 1);
    EXPECT_EQ(messages_.size(), moment.messages);
    EXPECT_EQ(view_->RepeatPeriod(), kAdapterLookPeriodMs);

    // Still out: a look changes nothing.
    ClearTrace();
    Look();
    EXPECT_EQ(view_->StatusLine(), kAdapterUnpluggedLine);
    EXPECT_EQ(messages_.size(), moment.messages);
    EXPECT_THAT(Trace(), IsEmpty());

    PlugIn();
    Look();
    EXPECT_EQ(Trace(), RereadTrace());
    EXPECT_THAT(Writes(), IsEmpty());
    const std::uint8_t brightness = adapter_->CameraRegister(0x00);
    EXPECT_EQ(view_->SliderPosition(kBrightnessSlider), brightness);
    EXPECT_EQ(TheParameterTable().Value(Brightness), brightness);
    EXPECT_THAT(view_->StatusLine(), StartsWith(kReconnectedLine));
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
    EXPECT_EQ(messages_.size(), moment.messages);

    // Connected and idle again: no look, no traffic.
    ClearTrace();
    EXPECT_FALSE(view_->RunRepeated());
    view_->RunPosted();
    EXPECT_THAT(Trace(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UnplugMomentTest,
    ::testing::Values(
        UnplugMoment{"StartUp", std::nullopt, true, {}, 1},
        UnplugMoment{"SliderDrag", 3, false, Drag, 0},
        UnplugMoment{"TypedValue", 1, false,
                     [](RecordingView& view) { view.Retype(kBrightnessEdit, "0x20"); }, 0},
        UnplugMoment{"Refresh", 40, false,
                     [](RecordingView& view) { view.Press(kReadRegistersButton); }, 1},
        UnplugMoment{"PushToWhite", 2, false,
                     [](RecordingView& view) { view.Press(kPushWhiteAutoButton); }, 0},
        UnplugMoment{"Idle", std::nullopt, false, Drag, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera was power-cycled while the adapter was out: the re-read shows its restarted values
// and the line says how many rows changed.
TEST_F(ReconnectTest, ARestartedCameraIsCaughtByTheReread) {
    emu::AdapterOptions options;
    options.cable.unplugAt = kStartUpTransactions + 1;
    // The camera restarts before the first transaction after the replug (the cut one never
    // reached the bus).
    options.bus.cameraRestartAt = kStartUpTransactions + 1;
    WriteSettings();
    StartCamera(options);
    adapter_->WithBus([](emu::I2cBus& bus) {
        SetRegister(bus, 0x00, 0x5A);  // Brightness
        SetRegister(bus, 0x01, 0x21);  // Contrast
    });
    OpenPanel();
    ShowPanel();
    ASSERT_EQ(view_->Text(kBrightnessEdit), "0x5A");
    view_->MoveSlider(kBrightnessSlider, 0x5B);
    ASSERT_EQ(view_->StatusLine(), kAdapterUnpluggedLine);
    ASSERT_NO_FATAL_FAILURE(AwaitPull(adapter_->DeviceNode()));

    PlugIn();
    ClearTrace();
    Look();
    const std::uint8_t powerOn = adapter_->CameraRegister(0x00);
    ASSERT_NE(powerOn, 0x5A);
    EXPECT_EQ(Trace(), RereadTrace());
    EXPECT_EQ(view_->SliderPosition(kBrightnessSlider), powerOn);
    EXPECT_EQ(view_->Text(kBrightnessEdit), FormatHex(powerOn, 2));
    EXPECT_EQ(TheParameterTable().Value(Contrast), adapter_->CameraRegister(0x01));
    EXPECT_EQ(view_->StatusLine(), std::string(kReconnectedLine) +
                                       " (2 registers differed from what the window showed)");
}

// A look that comes while another action waits in its message box (whose loop runs the view's
// tasks) does nothing: the action's accesses are not interleaved with a reconnect's.
TEST_F(ReconnectTest, ALookDuringAnotherActionWaitsForTheNext) {
    OpenWindow();
    adapter_->Unplug();
    bool lookedInBox = false;
    SetMessageFunction([&](MessageOwner, const std::string& text, const std::string& caption) {
        messages_.push_back({text, caption});
        PlugIn();
        lookedInBox = view_->RunRepeated();
        EXPECT_THAT(Trace(), IsEmpty());
    });
    view_->Press(kReadRegistersButton);
    ASSERT_TRUE(lookedInBox);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(view_->StatusLine(), kAdapterUnpluggedLine);

    // The action's own refresh after its box (the serial number) is its, not the look's.
    ClearTrace();
    Look();
    EXPECT_EQ(Trace(), RereadTrace());
    EXPECT_THAT(view_->StatusLine(), StartsWith(kReconnectedLine));
}

// The adapter is back but the camera does not answer: the look ends (no traffic once a second),
// the line says what to do, no message box.
TEST_F(ReconnectTest, AnAdapterBackWithASilentCameraEndsTheLookAndSaysSo) {
    OpenWindow();
    adapter_->Unplug();
    view_->MoveSlider(kBrightnessSlider, 0x10);
    PlugIn();
    // The camera's bootloader command: it acknowledges nothing from then on.
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0xF0, 0xA5); });
    Look();
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_THAT(Trace(), Contains(StartsWith("R 70 31 FF")));
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(view_->StatusLine(),
              "Adapter plugged in again, but the camera did not answer: the camera did not "
              "acknowledge (NACK at address 0x70); check the camera's power and wiring and its "
              "address (device = in the settings), then press \"Read Registers\"");
}

// The fifth adapter kind: a Linux I2C bus that is not there when the window starts is opened
// once it appears; one pulled while the window is open is opened again once it is back.
class I2cBusReconnectTest : public ReconnectTest {
  protected:
    void SetUp() override {
        ReconnectTest::SetUp();
        WriteSettings("dongle = I2CDEV\nbus = 3\n");
    }
    void TearDown() override {
        panel_.reset();
        CloseLink();
        bus_.reset();
        ReconnectTest::TearDown();
    }
    void StartBus(emu::I2cDevOptions options = {}) {
        options.bus.trace = trace_;
        std::string error;
        bus_ = emu::EmulatedI2cDev::Start(options, error);
        ASSERT_TRUE(bus_) << error;
        bus_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x5A); });
    }
    std::unique_ptr<emu::EmulatedI2cDev> bus_;
};

TEST_F(I2cBusReconnectTest, ABusMissingAtStartUpIsOpenedOnceThere) {
    emu::AdapterOptions none;
    none.noAdapter = true;  // a testbed without a bus
    StartCamera(none);
    OpenPanel();
    ShowPanel();
    EXPECT_THAT(view_->StatusLine(), ::testing::StartsWith("No adapter: "));
    EXPECT_THAT(view_->StatusLine(), ::testing::HasSubstr("the window connects by itself"));
    EXPECT_EQ(view_->RepeatPeriod(), kAdapterLookPeriodMs);
    const std::size_t startMessages = messages_.size();
    Look();
    EXPECT_EQ(messages_.size(), startMessages);

    adapter_.reset();
    ASSERT_NO_FATAL_FAILURE(StartBus());
    Look();
    EXPECT_EQ(Trace(), RereadTrace(*bus_));
    EXPECT_EQ(view_->Text(kBrightnessEdit), "0x5A");
    EXPECT_THAT(view_->StatusLine(), StartsWith(kReconnectedLine));
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
}

TEST_F(I2cBusReconnectTest, ABusPulledDuringADragIsOpenedAgainAndNothingReplayed) {
    emu::I2cDevOptions options;
    options.cable.unplugAt = kStartUpTransactions + 2;
    ASSERT_NO_FATAL_FAILURE(StartBus(options));
    OpenPanel();
    ShowPanel();
    ASSERT_EQ(Trace().size(), kStartUpTransactions);
    view_->ClearCalls();
    Drag(*view_);
    ASSERT_NO_FATAL_FAILURE(AwaitPull(bus_->Node()));
    EXPECT_EQ(view_->StatusLine(), kAdapterUnpluggedLine);
    EXPECT_EQ(LineShown(kAdapterUnpluggedLine), 1);
    EXPECT_THAT(messages_, IsEmpty());
    ClearTrace();
    Look();
    EXPECT_THAT(Trace(), IsEmpty());

    std::string error;
    ASSERT_TRUE(bus_->Replug(error)) << error;
    Look();
    EXPECT_EQ(Trace(), RereadTrace(*bus_));
    EXPECT_EQ(view_->SliderPosition(kBrightnessSlider), bus_->CameraRegister(0x00));
    EXPECT_THAT(view_->StatusLine(), StartsWith(kReconnectedLine));
    EXPECT_EQ(view_->RepeatPeriod(), 0u);
}

}  // namespace
}  // namespace t9l53::testing
