// The mode and special controls against the emulated camera.
#include <QAbstractItemView>
#include <QTest>

#include "control_catalogue.h"
#include "window_fixture.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Write(unsigned registerNumber, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, "W 70 30 %02X %02X", registerNumber, value);
    return text;
}

std::string Read(unsigned registerNumber, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, "R 70 31 %02X : %02X", registerNumber, value);
    return text;
}

using ModeControlsTest = WindowTest;

TEST_F(ModeControlsTest, ShowEdgesSetsBitSevenOfTheEdgeFlags) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x3D, 0x07); });
    ASSERT_FALSE(Box(1117)->isChecked());
    Box(1117)->click();
    EXPECT_THAT(Trace(), ElementsAre(Write(0x3D, 0x87)));
    EXPECT_EQ(Text(1153), "0x87");
    EXPECT_EQ(Text(kRegisterField), "0x3D");
    EXPECT_EQ(Text(kDataField), "0x87");
}

TEST_F(ModeControlsTest, HorizontalAboveTheMirrorMaximumShowsTheValueAndWritesNothing) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x02, 0x05); });
    Box(1021)->click();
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
        const bool wasChecked = Box(box.id)->isChecked();
        ASSERT_EQ(wasChecked, (((before >> box.bit) & 1U) != 0) != box.inverted);
        Forget();
        Box(box.id)->click();
        const auto expected = static_cast<std::uint8_t>(before ^ (1U << box.bit));
        EXPECT_EQ(TheParameterTable().Value(box.row), expected);
        EXPECT_THAT(Trace(), ElementsAre(Write(TheParameterTable().Register(box.row), expected)));
        char display[8];
        std::snprintf(display, sizeof display, "0x%02X", expected);
        EXPECT_EQ(Text(box.displayId), display);
        Box(box.id)->click();  // and back
        EXPECT_EQ(TheParameterTable().Value(box.row), before);
    }
}

TEST_F(ModeControlsTest, AntiFlickerOneSixtiethWritesTwo) {
    OpenWindow();
    ASSERT_EQ(List(kAntiFlickerList)->itemText(2).toStdString(), "1/60");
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

TEST_F(ModeControlsTest, ListsReactToTheUserNotToTheRefresh) {
    OpenWindow();
    EXPECT_FALSE(List(kAntiFlickerList)->isEditable());
    EXPECT_FALSE(List(kShutterList)->isEditable());
    List(kAntiFlickerList)->setCurrentIndex(3);  // as the refresh selects
    EXPECT_THAT(Trace(), IsEmpty());
    // A key on the closed list is not a choice; Enter on an entry of the open list is.
    QTest::keyClick(List(kAntiFlickerList), Qt::Key_Down);
    EXPECT_THAT(Trace(), IsEmpty());
    List(kAntiFlickerList)->showPopup();
    QTest::keyClick(List(kAntiFlickerList)->view(), Qt::Key_Down);
    QTest::keyClick(List(kAntiFlickerList)->view(), Qt::Key_Return);
    EXPECT_THAT(Trace(), ElementsAre(Write(0x13, 0x04)));
}

TEST_F(ModeControlsTest, ManualExposureWithFixedShutter) {
    OpenWindow({}, [](emu::I2cBus& bus) { SetRegister(bus, 0x0F, 0x02); });
    ASSERT_TRUE(Box(kAeAutomaticBox)->isChecked());
    ASSERT_TRUE(Box(kAeFixedBox)->isChecked());

    Box(kAeAutomaticBox)->click();

    EXPECT_THAT(Trace(), ElementsAre(Write(0x0F, 0x03)));
    EXPECT_EQ(Text(1149), "0x03");
    EXPECT_TRUE(List(kShutterList)->isEnabled());
    EXPECT_TRUE(Slider(kGainSlider)->isEnabled());
    EXPECT_TRUE(Edit(1095)->isEnabled());
    EXPECT_TRUE(Box(kAeFixedBox)->isEnabled());
    EXPECT_FALSE(Slider(kExposureSlider)->isEnabled());
    EXPECT_FALSE(Edit(1097)->isEnabled());
    EXPECT_FALSE(List(kAntiFlickerList)->isEnabled());
    for (const int slider : kAutomaticExposureSliders) {
        EXPECT_FALSE(Slider(slider)->isEnabled()) << slider;
        EXPECT_FALSE(Edit(FindSliderBinding(slider)->editId)->isEnabled()) << slider;
    }

    Box(kAeFixedBox)->click();  // manual exposure without the fixed shutter
    EXPECT_THAT(Trace(), ElementsAre(Write(0x0F, 0x03), Write(0x0F, 0x01)));
    EXPECT_TRUE(Slider(kExposureSlider)->isEnabled());
    EXPECT_FALSE(List(kShutterList)->isEnabled());

    Box(kAeAutomaticBox)->click();
    EXPECT_EQ(Trace().back(), Write(0x0F, 0x00));
    EXPECT_TRUE(List(kAntiFlickerList)->isEnabled());
    EXPECT_FALSE(Box(kAeFixedBox)->isEnabled());
    EXPECT_FALSE(Slider(kExposureSlider)->isEnabled());
    EXPECT_FALSE(Slider(kGainSlider)->isEnabled());
}

TEST_F(ModeControlsTest, RatioModeEnablesTheRatioSliders) {
    OpenWindow();
    ASSERT_TRUE(Box(kRatioAutoBox)->isChecked());
    Box(kRatioAutoBox)->click();
    EXPECT_THAT(Trace(), ElementsAre(Write(0x28, 0x01)));
    EXPECT_EQ(Text(1147), "0x01");
    for (const int slider : kRatioSliders) {
        EXPECT_TRUE(Slider(slider)->isEnabled());
    }
    Box(kRatioAutoBox)->click();
    EXPECT_EQ(Trace().back(), Write(0x28, 0x00));
    for (const int slider : kRatioSliders) {
        EXPECT_FALSE(Slider(slider)->isEnabled());
    }
}

// The exact bus traffic of Push to White "Auto" with a camera that has measured by the third
// poll: three polls, the six results cleared and read back, then the gains written by the
// sliders (high row first) where they differ.
TEST_F(ModeControlsTest, PushToWhiteAutoPollsUntilTheCameraReportsDone) {
    OpenWindow();
    Button(kPushWhiteAutoButton)->click();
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
    EXPECT_EQ(Slider(1104)->value(), 0x17A);
    EXPECT_EQ(Text(1023), "0x17A");
    EXPECT_EQ(Text(1025), "0x100");
    EXPECT_EQ(Text(1028), "0x1C3");
    EXPECT_FALSE(Box(kWbAutoBox)->isChecked());
    for (const int slider : kWhiteBalanceGainSliders) {
        EXPECT_TRUE(Slider(slider)->isEnabled());
    }
}

TEST_F(ModeControlsTest, PushToWhiteAutoGivesUpAfterOneHundredPolls) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x1A}};  // the mode never reads back
    OpenWindow(options);
    Button(kPushWhiteAutoButton)->click();
    EXPECT_EQ(std::count(sleeps_.begin(), sleeps_.end(), 100u), 100);
    EXPECT_EQ(Text(1146), "0xFF");
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(ModeControlsTest, PushToWhiteManualWritesNinetyWithoutPolling) {
    OpenWindow();
    Button(kPushWhiteManualButton)->click();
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

class WbAutoAfterPushToWhite : public WindowTest,
                               public ::testing::WithParamInterface<WbAutoCase> {};

TEST_P(WbAutoAfterPushToWhite, ReplacesTheWholeMode) {
    OpenWindow();
    Button(GetParam().pushButton)->click();
    for (const std::uint8_t value : GetParam().expectedWrites) {
        Forget();
        Box(kWbAutoBox)->click();
        EXPECT_THAT(Trace(), ElementsAre(Write(0x1A, value)));
        EXPECT_EQ(TheParameterTable().Value(WbMode), value);
        const bool automatic = value == 0x00;
        EXPECT_EQ(Slider(1104)->isEnabled(), !automatic);
        EXPECT_EQ(Slider(1065)->isEnabled(), automatic);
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
    TypeInto(Edit(1071), "0x12");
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
    ASSERT_FALSE(Box(kWbToggleBox)->isChecked());
    Box(kWbToggleBox)->click();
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
    Box(kWbToggleBox)->click();
    EXPECT_EQ(Text(1075), "0xFF");
    EXPECT_EQ(TheParameterTable().Value(ColorMatrixGG), cachedGG);
    for (const std::string& line : Trace()) {
        EXPECT_THAT(line, ::testing::Not(::testing::StartsWith("W 70 30 30")));
    }
}

TEST_F(ModeControlsTest, MatrixEditWritesFourCharactersAsTyped) {
    OpenWindow();
    Edit(1071)->clear();
    Forget();
    Type(1071, "0x4a");
    EXPECT_THAT(Trace(), ElementsAre(Write(0x2C, 0x4A)));
    EXPECT_EQ(Text(1071), "0x4a");
}

// A read whose value a sequence would write (a Push to White result, the CCR mode under the
// matrix table) that fails ends the sequence: nothing derived from it reaches the camera.
enum class SequenceStart { PushAuto, PushManual, TableDigit, MatrixToggle };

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

class FailedSequenceReadTest : public WindowTest,
                               public ::testing::WithParamInterface<FailedSequenceRead> {};

TEST_P(FailedSequenceReadTest, EndsTheSequenceBeforeAnythingDerivedIsWritten) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {GetParam().nack};
    OpenWindow(options);
    Forget();
    switch (GetParam().start) {
        case SequenceStart::PushAuto:
            Button(kPushWhiteAutoButton)->click();
            break;
        case SequenceStart::PushManual:
            Button(kPushWhiteManualButton)->click();
            break;
        case SequenceStart::TableDigit:
            Type(kMatrixTableEdit, "3");
            break;
        case SequenceStart::MatrixToggle:
            Box(kWbToggleBox)->click();
            break;
    }
    for (const std::string& line : Trace()) {
        for (const std::uint8_t registerNumber : GetParam().neverWritten) {
            EXPECT_THAT(
                line, ::testing::Not(::testing::StartsWith(Write(registerNumber, 0).substr(0, 10))))
                << line;
        }
    }
    ASSERT_THAT(messages_, ::testing::SizeIs(1));
    EXPECT_EQ(messages_[0].text, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, FailedSequenceReadTest,
    ::testing::Values(
        FailedSequenceRead{"PushToWhiteAuto",
                           {0x31, 0x62},
                           SequenceStart::PushAuto,
                           "Push to White stopped: reading register 0x62 failed 0x1005; nothing "
                           "written",
                           {0x22, 0x23, 0x24, 0x25, 0x26, 0x27}},
        FailedSequenceRead{"PushToWhiteManual",
                           {0x31, 0x65},
                           SequenceStart::PushManual,
                           "Push to White stopped: reading register 0x65 failed 0x1005; nothing "
                           "written",
                           {0x22, 0x23, 0x24, 0x25, 0x26, 0x27}},
        FailedSequenceRead{"Table",
                           {0x31, 0x2B},
                           SequenceStart::TableDigit,
                           "Table stopped: reading register 0x2B failed 0x1005; nothing written",
                           {0x2B}},
        FailedSequenceRead{"MatrixToggle",
                           {0x31, 0x2B},
                           SequenceStart::MatrixToggle,
                           "Matrix toggle stopped: reading register 0x2B failed 0x1005; nothing "
                           "written",
                           {0x2B}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t9l53
