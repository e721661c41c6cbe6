// The mode and special controls against the emulated camera.

#include "control_catalogue.h"
#include "panel_fixture.h"
#include "register_trace_lines.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const auto Write = trace::RegisterWrite;
const auto Read = trace::RegisterRead;

using ModeControlsTest = testing::PanelFixture;

TEST_F(ModeControlsTest, ShowEdgesSetsBitSevenOfTheEdgeFlags) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x3D, 0x07); });
    ASSERT_FALSE(view_->Checked(1117));
    view_->Click(1117);
    EXPECT_THAT(Trace(), ElementsAre(Write(0x3D, 0x87)));
    EXPECT_EQ(Text(1153), "0x87");
    EXPECT_EQ(Text(kRegisterField), "0x3D");
    EXPECT_EQ(Text(kDataField), "0x87");
}

TEST_F(ModeControlsTest, HorizontalAboveTheMirrorMaximumShowsTheValueAndWritesNothing) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x02, 0x05); });
    view_->Click(1021);
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_EQ(Text(1145), "0x07");
}

// Every bit box, the inverted ones included, changes its own bit of its own row and nothing
// else; the value goes to the camera (unless the guard holds it back) and to the display.
TEST_F(ModeControlsTest, EveryBitBoxTogglesItsBit) {
    OpenWindow();
    for (const BitCheckBox& box : kBitCheckBoxes) {
        SCOPED_TRACE(box.id);
        const std::uint8_t before = TheParameterTable().Value(box.row);
        const bool wasChecked = view_->Checked(box.id);
        ASSERT_EQ(wasChecked, (((before >> box.bit) & 1U) != 0) != box.inverted);
        Forget();
        view_->Click(box.id);
        const auto expected = static_cast<std::uint8_t>(before ^ (1U << box.bit));
        EXPECT_EQ(TheParameterTable().Value(box.row), expected);
        EXPECT_THAT(Trace(), ElementsAre(Write(TheParameterTable().Register(box.row), expected)));
        char display[8];
        std::snprintf(display, sizeof display, "0x%02X", expected);
        EXPECT_EQ(Text(box.displayId), display);
        view_->Click(box.id);  // and back
        EXPECT_EQ(TheParameterTable().Value(box.row), before);
    }
}

TEST_F(ModeControlsTest, AntiFlickerOneSixtiethWritesTwo) {
    OpenWindow();
    ASSERT_EQ(view_->Entries(kAntiFlickerList)[2], "1/60");
    Choose(kAntiFlickerList, 2);
    EXPECT_THAT(Trace(), ElementsAre(Write(0x13, 0x02)));
    EXPECT_EQ(Text(1150), "0x02");
}

TEST_F(ModeControlsTest, ShutterListWithoutSelectionIsShownButNotWritten) {
    OpenWindow();
    Choose(kShutterList, 37);
    EXPECT_THAT(Trace(), ElementsAre(Write(0x12, 0x25)));
    EXPECT_EQ(Text(1159), "0x25");
    Forget();
    Choose(kShutterList, -1);  // no selection: 0xFF, beyond the row's maximum
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_EQ(Text(1159), "0xFF");
}

TEST_F(ModeControlsTest, ManualExposureWithFixedShutter) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x0F, 0x02); });
    ASSERT_TRUE(view_->Checked(kAeAutomaticBox));
    ASSERT_TRUE(view_->Checked(kAeFixedBox));

    view_->Click(kAeAutomaticBox);

    EXPECT_THAT(Trace(), ElementsAre(Write(0x0F, 0x03)));
    EXPECT_EQ(Text(1149), "0x03");
    EXPECT_TRUE(view_->Enabled(kShutterList));
    EXPECT_TRUE(view_->Enabled(kGainSlider));
    EXPECT_TRUE(view_->Enabled(1095));
    EXPECT_TRUE(view_->Enabled(kAeFixedBox));
    EXPECT_FALSE(view_->Enabled(kExposureSlider));
    EXPECT_FALSE(view_->Enabled(1097));
    EXPECT_FALSE(view_->Enabled(kAntiFlickerList));
    for (const int slider : kAutomaticExposureSliders) {
        EXPECT_FALSE(view_->Enabled(slider)) << slider;
        EXPECT_FALSE(view_->Enabled(FindSliderBinding(slider)->editId)) << slider;
    }

    view_->Click(kAeFixedBox);  // manual exposure without the fixed shutter
    EXPECT_THAT(Trace(), ElementsAre(Write(0x0F, 0x03), Write(0x0F, 0x01)));
    EXPECT_TRUE(view_->Enabled(kExposureSlider));
    EXPECT_FALSE(view_->Enabled(kShutterList));

    view_->Click(kAeAutomaticBox);
    EXPECT_EQ(Trace().back(), Write(0x0F, 0x00));
    EXPECT_TRUE(view_->Enabled(kAntiFlickerList));
    EXPECT_FALSE(view_->Enabled(kAeFixedBox));
    EXPECT_FALSE(view_->Enabled(kExposureSlider));
    EXPECT_FALSE(view_->Enabled(kGainSlider));
}

TEST_F(ModeControlsTest, RatioModeEnablesTheRatioSliders) {
    OpenWindow();
    ASSERT_TRUE(view_->Checked(kRatioAutoBox));
    view_->Click(kRatioAutoBox);
    EXPECT_THAT(Trace(), ElementsAre(Write(0x28, 0x01)));
    EXPECT_EQ(Text(1147), "0x01");
    for (const int slider : kRatioSliders) {
        EXPECT_TRUE(view_->Enabled(slider));
    }
    view_->Click(kRatioAutoBox);
    EXPECT_EQ(Trace().back(), Write(0x28, 0x00));
    for (const int slider : kRatioSliders) {
        EXPECT_FALSE(view_->Enabled(slider));
    }
}

// The exact bus traffic of Push to White "Auto" with a camera that has measured by the third
// poll: three polls, the six results cleared and read back, then the gains written by the
// sliders (high row first) where they differ.
TEST_F(ModeControlsTest, PushToWhiteAutoPollsUntilTheCameraReportsDone) {
    OpenWindow();
    view_->Press(kPushWhiteAutoButton);
    const std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 16u);
    const std::vector<std::string> sequence(trace.begin(), trace.begin() + 16);
    EXPECT_THAT(
        sequence,
        ElementsAre(Write(0x1A, 0x10), Read(0x1A, 0x10), Read(0x1A, 0x10), Read(0x1A, 0x11),
                    Write(0x60, 0x00), Write(0x61, 0x00), Write(0x62, 0x00), Write(0x63, 0x00),
                    Write(0x64, 0x00), Write(0x65, 0x00), Read(0x60, 0x7A), Read(0x61, 0x01),
                    Read(0x62, 0x00), Read(0x63, 0x01), Read(0x64, 0xC3), Read(0x65, 0x01)));
    const std::vector<std::string> gainWrites(trace.begin() + 16, trace.end());
    EXPECT_THAT(gainWrites, ElementsAre(Write(0x23, 0x01), Write(0x22, 0x7A), Write(0x25, 0x01),
                                        Write(0x24, 0x00), Write(0x27, 0x01), Write(0x26, 0xC3)));
    EXPECT_THAT(sleeps_, ElementsAre(100, 100, 100, 10, 10, 10, 10, 10, 10));
    EXPECT_EQ(Text(1146), "0x11");
    EXPECT_EQ(Text(kRegisterField), "0x1A");
    EXPECT_EQ(Text(kDataField), "0x11");
    EXPECT_EQ(view_->SliderPosition(1104), 0x17A);
    EXPECT_EQ(Text(1023), "0x17A");
    EXPECT_EQ(Text(1025), "0x100");
    EXPECT_EQ(Text(1028), "0x1C3");
    EXPECT_FALSE(view_->Checked(kWbAutoBox));
    for (const int slider : kWhiteBalanceGainSliders) {
        EXPECT_TRUE(view_->Enabled(slider));
    }
}

TEST_F(ModeControlsTest, PushToWhiteAutoGivesUpAfterOneHundredPolls) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x1A}};  // the mode never reads back
    OpenWindow(options);
    view_->Press(kPushWhiteAutoButton);
    EXPECT_EQ(std::count(sleeps_.begin(), sleeps_.end(), 100u), 100);
    // No poll was read: the mode shown is the one written, not a made-up 0xFF; the line says
    // the polls failed.
    EXPECT_EQ(Text(1146), "0x10");
    EXPECT_THAT(view_->StatusLine(),
                ::testing::StartsWith("Push to White: reading register 0x1A failed 0x1005 in 100 "
                                      "of 100 polls"));
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(ModeControlsTest, PushToWhiteManualWritesNinetyWithoutPolling) {
    OpenWindow();
    view_->Press(kPushWhiteManualButton);
    const std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 13u);
    EXPECT_EQ(trace[0], Write(0x1A, 0x90));
    EXPECT_EQ(trace[1], Write(0x60, 0x00));
    EXPECT_EQ(trace[7], Read(0x60, 0x7A));
    EXPECT_THAT(sleeps_, ElementsAre(10, 10, 10, 10, 10, 10, 10));
    EXPECT_EQ(Text(1146), "0x90");
    EXPECT_EQ(Text(kDataField), "0x90");
    EXPECT_EQ(PanelBits(), 0x90);
    EXPECT_EQ(Text(1023), "0x17A");
}

struct WbAutoCase {
    int pushButton;
    std::vector<std::uint8_t> expectedWrites;  // after the Push to White, one per click
};

void PrintTo(const WbAutoCase& wbCase, std::ostream* out) {
    *out << "after button " << wbCase.pushButton;
}

class WbAutoAfterPushToWhite : public testing::PanelFixture,
                               public ::testing::WithParamInterface<WbAutoCase> {};

TEST_P(WbAutoAfterPushToWhite, ReplacesTheWholeMode) {
    OpenWindow();
    view_->Press(GetParam().pushButton);
    for (const std::uint8_t value : GetParam().expectedWrites) {
        Forget();
        view_->Click(kWbAutoBox);
        EXPECT_THAT(Trace(), ElementsAre(Write(0x1A, value)));
        EXPECT_EQ(TheParameterTable().Value(WbMode), value);
        const bool automatic = value == 0x00;
        EXPECT_EQ(view_->Enabled(1104), !automatic);
        EXPECT_EQ(view_->Enabled(1065), automatic);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, WbAutoAfterPushToWhite,
                         ::testing::Values(WbAutoCase{kPushWhiteAutoButton, {0x00, 0x01}},
                                           WbAutoCase{kPushWhiteManualButton, {0x00, 0x01}}));

TEST_F(ModeControlsTest, TableDigitGoesToTheHighNibbleAndReloadsTheMatrix) {
    OpenWindow({}, [](emu::I2cBus& bus) {
        SetRegister(bus, 0x2B, 0x21);
        SetRegister(bus, 0x2C, 0x11);
    });
    Forget();
    Type(kMatrixTableEdit, "3");
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 11u);
    EXPECT_EQ(trace[0], Read(0x2B, 0x21));
    EXPECT_EQ(trace[1], Write(0x2B, 0x31));
    for (unsigned row = 0; row < kMatrixEdits.size(); ++row) {
        EXPECT_THAT(trace[2 + row], ::testing::StartsWith(Read(0x2C + row, 0).substr(0, 13)));
    }
    EXPECT_THAT(sleeps_, ElementsAre(50));
    EXPECT_EQ(Text(1071), "0x11");
    // The reload's texts wrote nothing back; the user's own entry writes again.
    ClearTrace();
    view_->Retype(1071, "0x12");
    EXPECT_THAT(Writes(), ElementsAre(Write(0x2C, 0x12)));
}

TEST_F(ModeControlsTest, TableIgnoresACharacterThatIsNotADigit) {
    OpenWindow();
    Type(kMatrixTableEdit, "a");
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(ModeControlsTest, WbToggleWritesEvenWhenTheCacheAlreadyHoldsTheValue) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x2B, 0x01); });
    TheParameterTable().Store(CcrMode, 0x03);
    ASSERT_FALSE(view_->Checked(kWbToggleBox));
    view_->Click(kWbToggleBox);
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 11u);
    EXPECT_EQ(trace[0], Read(0x2B, 0x01));
    EXPECT_EQ(trace[1], Write(0x2B, 0x03));
    EXPECT_EQ(Text(1148), "0x03");
    EXPECT_THAT(sleeps_, ElementsAre(50));
}

TEST_F(ModeControlsTest, MatrixReloadWithAFailedReadShowsFFAndWritesNothingBack) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x30}};  // reads of the GG entry
    OpenWindow(options);
    const std::uint8_t cachedGG = TheParameterTable().Value(ColorMatrixGG);
    view_->Click(kWbToggleBox);
    EXPECT_EQ(Text(1075), "0xFF");
    EXPECT_EQ(TheParameterTable().Value(ColorMatrixGG), cachedGG);
    for (const std::string& line : Trace()) {
        EXPECT_THAT(line, ::testing::Not(::testing::StartsWith("W 70 30 30")));
    }
}

TEST_F(ModeControlsTest, MatrixEditWritesFourCharactersAsTyped) {
    OpenWindow();
    view_->Replace(1071, "");
    Forget();
    Type(1071, "0x4a");
    EXPECT_THAT(Trace(), ElementsAre(Write(0x2C, 0x4A)));
    EXPECT_EQ(Text(1071), "0x4a");
}

// Push to White stopped at its first result read: the line names what was written, as the trace
// shows it, and the mode shown is the camera's (0x11 once it measured), not the one written.
TEST_F(ModeControlsTest, PushToWhiteStoppedSaysWhatItWroteAndShowsTheCamerasMode) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x60}};
    OpenWindow(options);
    Forget();
    view_->Press(kPushWhiteAutoButton);
    std::vector<std::string> writes;
    for (const std::string& line : Trace()) {
        if (line.starts_with("W ")) {
            writes.push_back(line);
        }
    }
    EXPECT_THAT(writes,
                ElementsAre(Write(0x1A, 0x10), Write(0x60, 0), Write(0x61, 0), Write(0x62, 0),
                            Write(0x63, 0), Write(0x64, 0), Write(0x65, 0)));
    EXPECT_EQ(view_->StatusLine(),
              "Push to White stopped: reading register 0x60 failed 0x1005; written: 0x10 to "
              "0x1A, 0x00 to 0x60..0x65; no measured gain written");
    EXPECT_EQ(Text(1146), "0x11");
    EXPECT_EQ(Text(kDataField), "0x11");
}

// A read whose value a sequence would write (a Push to White result, the CCR mode under the
// matrix table) that fails ends the sequence: nothing derived from it reaches the camera.
enum class SequenceStart { PushAuto, PushManual, TableDigit, MatrixToggle };

void StartSequence(testing::RecordingView& view, SequenceStart start) {
    switch (start) {
        case SequenceStart::PushAuto:
            view.Press(kPushWhiteAutoButton);
            break;
        case SequenceStart::PushManual:
            view.Press(kPushWhiteManualButton);
            break;
        case SequenceStart::TableDigit:
            view.Type(kMatrixTableEdit, "3");
            break;
        case SequenceStart::MatrixToggle:
            view.Click(kWbToggleBox);
            break;
    }
}

struct FailedSequenceRead {
    const char* name;
    std::vector<std::uint8_t> nack;  // the read that fails
    SequenceStart start;
    const char* message;
    std::vector<std::uint8_t> neverWritten;  // registers nothing may be written to
};

void PrintTo(const FailedSequenceRead& read, std::ostream* out) {
    *out << read.name;
}

class FailedSequenceReadTest : public testing::PanelFixture,
                               public ::testing::WithParamInterface<FailedSequenceRead> {};

TEST_P(FailedSequenceReadTest, EndsTheSequenceBeforeAnythingDerivedIsWritten) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {GetParam().nack};
    OpenWindow(options);
    Forget();
    StartSequence(*view_, GetParam().start);
    for (const std::string& line : Trace()) {
        for (const std::uint8_t registerNumber : GetParam().neverWritten) {
            EXPECT_THAT(
                line, ::testing::Not(::testing::StartsWith(Write(registerNumber, 0).substr(0, 10))))
                << line;
        }
    }
    EXPECT_THAT(messages_, ::testing::IsEmpty());
    EXPECT_EQ(view_->StatusLine(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, FailedSequenceReadTest,
    ::testing::Values(
        FailedSequenceRead{"PushToWhiteAuto",
                           {0x31, 0x62},
                           SequenceStart::PushAuto,
                           "Push to White stopped: reading register 0x62 failed 0x1005; "
                           "written: 0x10 to 0x1A, 0x00 to 0x60..0x65; no measured gain written",
                           {0x22, 0x23, 0x24, 0x25, 0x26, 0x27}},
        FailedSequenceRead{"PushToWhiteManual",
                           {0x31, 0x65},
                           SequenceStart::PushManual,
                           "Push to White stopped: reading register 0x65 failed 0x1005; "
                           "written: 0x90 to 0x1A, 0x00 to 0x60..0x65; no measured gain written",
                           {0x22, 0x23, 0x24, 0x25, 0x26, 0x27}},
        FailedSequenceRead{"PushToWhiteAutoFirstRead",
                           {0x31, 0x60},
                           SequenceStart::PushAuto,
                           "Push to White stopped: reading register 0x60 failed 0x1005; "
                           "written: 0x10 to 0x1A, 0x00 to 0x60..0x65; no measured gain written",
                           {0x22, 0x23, 0x24, 0x25, 0x26, 0x27}},
        FailedSequenceRead{"Table",
                           {0x31, 0x2B},
                           SequenceStart::TableDigit,
                           "Table stopped: reading register 0x2B failed 0x1005; nothing written",
                           {0x2B}},
        FailedSequenceRead{"WbToggle",
                           {0x31, 0x2B},
                           SequenceStart::MatrixToggle,
                           "WB Toggle stopped: reading register 0x2B failed 0x1005; nothing "
                           "written",
                           {0x2B}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sequence stopped or troubled at one read or write: the status line says what the camera
// took, exactly as the trace shows it acknowledged, and the fields show the mode it holds.
struct StoppedStep {
    const char* name;
    std::vector<std::vector<std::uint8_t>> nacks;  // the transactions that fail
    SequenceStart start;
    const char* line;
    int modeDisplay;        // the mode's value display
    const char* modeShown;  // what it and the data field show
    bool toggleChecked;     // the "WB Toggle" box afterwards
};

void PrintTo(const StoppedStep& step, std::ostream* out) {
    *out << step.name;
}

class StoppedStepTest : public testing::PanelFixture,
                        public ::testing::WithParamInterface<StoppedStep> {};

TEST_P(StoppedStepTest, TheLineSaysWhatTheTraceShowsWritten) {
    const StoppedStep& step = GetParam();
    emu::AdapterOptions options;
    options.bus.nackPrefixes = step.nacks;
    OpenWindow(options, [](emu::I2cBus& bus) { SetRegister(bus, 0x2B, 0x01); });
    Forget();
    StartSequence(*view_, step.start);
    EXPECT_EQ(view_->StatusLine(), step.line);
    // The sequence's own registers: the mode and the results (the gain sliders write after it).
    std::vector<std::string> acknowledged;
    for (const std::string& line : Trace()) {
        const bool own = line.starts_with(Write(0x1A, 0).substr(0, 10)) ||
                         line.starts_with(Write(0x2B, 0).substr(0, 10)) ||
                         line.starts_with("W 70 30 6");
        if (own && !line.ends_with("NACK")) {
            acknowledged.push_back(line);
        }
    }
    EXPECT_EQ(trace::WritesNamedIn(step.line), acknowledged);
    EXPECT_EQ(Text(step.modeDisplay), step.modeShown);
    EXPECT_EQ(Text(kDataField), step.modeShown);
    EXPECT_EQ(view_->Checked(kWbToggleBox), step.toggleChecked);
    EXPECT_THAT(messages_, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StoppedStepTest,
    ::testing::Values(
        StoppedStep{"WbToggleWrite",
                    {{0x30, 0x2B}},
                    SequenceStart::MatrixToggle,
                    "WB Toggle stopped: writing 0x03 to register 0x2B failed 0x1005; nothing "
                    "written",
                    1148,
                    "0x01",
                    false},
        StoppedStep{"WbToggleFirstMatrixRead",
                    {{0x31, 0x2C}},
                    SequenceStart::MatrixToggle,
                    "WB Toggle: written: 0x03 to 0x2B; reading register 0x2C failed 0x1005 (1 of "
                    "9 matrix reads failed): its field shows 0xFF",
                    1148,
                    "0x03",
                    true},
        StoppedStep{"WbToggleLastMatrixRead",
                    {{0x31, 0x34}},
                    SequenceStart::MatrixToggle,
                    "WB Toggle: written: 0x03 to 0x2B; reading register 0x34 failed 0x1005 (1 of "
                    "9 matrix reads failed): its field shows 0xFF",
                    1148,
                    "0x03",
                    true},
        StoppedStep{"TableWrite",
                    {{0x30, 0x2B}},
                    SequenceStart::TableDigit,
                    "Table stopped: writing 0x31 to register 0x2B failed 0x1005; nothing written",
                    1148,
                    "0x01",
                    false},
        StoppedStep{"TableMatrixReads",
                    {{0x31, 0x30}, {0x31, 0x32}, {0x31, 0x34}},
                    SequenceStart::TableDigit,
                    "Table: written: 0x31 to 0x2B; reading register 0x30 failed 0x1005 (3 of 9 "
                    "matrix reads failed): their fields show 0xFF",
                    1148,
                    "0x31",
                    false},
        StoppedStep{"PushAutoStart",
                    {{0x30, 0x1A}},
                    SequenceStart::PushAuto,
                    "Push to White: writing 0x10 to 0x1A failed 0x1005; written: 0x00 to "
                    "0x60..0x65; the gains may not be measured ones",
                    1146,
                    "0x00",
                    false},
        StoppedStep{"PushManualStart",
                    {{0x30, 0x1A}},
                    SequenceStart::PushManual,
                    "Push to White: writing 0x90 to 0x1A failed 0x1005; written: 0x00 to "
                    "0x60..0x65; the gains may not be measured ones",
                    1146,
                    "0x00",
                    false},
        StoppedStep{"PushAutoPolls",
                    {{0x31, 0x1A}},
                    SequenceStart::PushAuto,
                    "Push to White: reading register 0x1A failed 0x1005 in 100 of 100 polls; "
                    "written: 0x10 to 0x1A, 0x00 to 0x60..0x65; the gains may not be measured "
                    "ones",
                    1146,
                    "0x10",
                    false},
        StoppedStep{"PushAutoFirstClear",
                    {{0x30, 0x60}},
                    SequenceStart::PushAuto,
                    "Push to White: writing 0x00 to 0x60 failed 0x1005; written: 0x10 to 0x1A, "
                    "0x00 to 0x61..0x65",
                    1146,
                    "0x11",
                    false},
        StoppedStep{"PushAutoFirstResult",
                    {{0x31, 0x60}},
                    SequenceStart::PushAuto,
                    "Push to White stopped: reading register 0x60 failed 0x1005; written: 0x10 "
                    "to 0x1A, 0x00 to 0x60..0x65; no measured gain written",
                    1146,
                    "0x11",
                    false},
        StoppedStep{"PushAutoLastClear",
                    {{0x30, 0x65}},
                    SequenceStart::PushAuto,
                    "Push to White: writing 0x00 to 0x65 failed 0x1005; written: 0x10 to 0x1A, "
                    "0x00 to 0x60..0x64",
                    1146,
                    "0x11",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t9l53
