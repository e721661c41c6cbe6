// Sliders and their partner edits writing the camera through the value-change path.
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ValuePathTest : public PanelFixture {
  protected:
    void Start(emu::AdapterOptions options = {}, const CameraValues& cameraValues = {}) {
        OpenPanelOnCamera(std::move(options), cameraValues);
        ShowPanel();
        ClearTrace();
    }
    std::string RegisterField() { return view_->Text(kRegisterField); }
    std::string DataField() { return view_->Text(kDataField); }
    std::vector<bool> BitBoxes() {
        std::vector<bool> bits;
        for (const int id : kValueBitBoxes) {
            bits.push_back(view_->Checked(id));
        }
        return bits;
    }
};

TEST_F(ValuePathTest, RedrawStormWritesNothingAndLeavesRegisterPanelAlone) {
    Start();
    panel_->ShowRegisterValue(0x42, 0x24);
    for (int storm = 0; storm < 20; ++storm) {
        panel_->DrawAllSliders();
        view_->RunPosted();
    }
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_EQ(RegisterField(), "0x42");
    EXPECT_EQ(DataField(), "0x24");
}

TEST_F(ValuePathTest, IncompleteEntryWaitsAndTheFullOneWritesOnce) {
    Start();
    const int edit = 1010;  // Standard Controls: Brightness
    view_->Retype(edit, "0x1");
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_EQ(view_->SliderPosition(1005), 0x80);
    view_->Retype(edit, "0x1F");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 00 1F"));
    EXPECT_EQ(view_->SliderPosition(1005), 0x1F);
    EXPECT_EQ(panel_->Table().Value(Brightness), 0x1F);
    EXPECT_EQ(RegisterField(), "0x00");
    EXPECT_EQ(DataField(), "0x1F");
    EXPECT_EQ(BitBoxes(), (std::vector<bool>{true, true, true, true, true, false, false, false}));
}

TEST_F(ValuePathTest, TypedLowerCaseIsReformattedAndWrittenOnce) {
    Start();
    view_->Retype(1011, "0x2a");  // Contrast
    EXPECT_EQ(view_->Text(1011), "0x2A");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 01 2A"));
}

TEST_F(ValuePathTest, TextThatIsNotHexOfTheRightShapeIsIgnored) {
    Start();
    for (const char* text : {"0X1F", "12ab", "0x1g", "0x-1", "0x 1"}) {
        view_->Retype(1010, text);
        EXPECT_EQ(view_->SliderPosition(1005), 0x80) << text;
    }
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ValuePathTest, ValueAboveMaximumIsClampedBySlider) {
    Start();
    view_->Retype(1012, "0xFF");  // Gamma 1, maximum 0x11
    EXPECT_EQ(view_->SliderPosition(1007), 0x11);
    EXPECT_EQ(view_->Text(1012), "0x11");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 03 11"));
}

TEST_F(ValuePathTest, SliderAlreadyAtTheClampKeepsTheTypedText) {
    Start();
    view_->MoveSlider(1007, 0x11);
    ClearTrace();
    view_->Retype(1012, "0xFF");
    EXPECT_EQ(view_->Text(1012), "0xFF");
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ValuePathTest, NineBitGainWritesHighRowFirst) {
    Start();
    const int red = 1104;
    view_->MoveSlider(red, 0x0FF);
    ClearTrace();
    view_->MoveSlider(red, 0x100);
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 23 01", "W 70 30 22 00"));
    EXPECT_EQ(view_->Text(1023), "0x100");
    EXPECT_EQ(RegisterField(), "0x22");
    EXPECT_EQ(DataField(), "0x00");
}

TEST_F(ValuePathTest, NineBitEditTakesFiveCharacters) {
    Start({}, {{0x1A, 0x01}});  // manual white balance: the gain edits are enabled
    view_->Retype(1023, "0x1ff");
    EXPECT_EQ(view_->SliderPosition(1104), 0x1FF);
    EXPECT_EQ(view_->Text(1023), "0x1FF");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 23 01", "W 70 30 22 FF"));
}

TEST_F(ValuePathTest, FailedWriteIsNotRetriedOnRedraw) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x30, 0x00}};  // writes of Brightness
    Start(options);
    view_->MoveSlider(1005, 0x10);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 00 10 NACK"));
    EXPECT_EQ(RegisterField(), "0x00");
    EXPECT_EQ(DataField(), "0x10");
    EXPECT_TRUE(messages_.empty());
    panel_->DrawAllSliders();
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 00 10 NACK"));
}

TEST_F(ValuePathTest, ApplyParameterDropsValuesAboveMaximumAndRepeats) {
    Start();
    panel_->ApplyParameter(ShutterSpeed, 0xFF);
    panel_->ApplyParameter(Brightness, 0x80);   // the cached value
    panel_->ApplyParameter(Brightness, 0x1FF);  // only the low byte counts: 0xFF
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 00 FF"));
    EXPECT_EQ(panel_->Table().Value(ShutterSpeed), 0x0D);
}

TEST_F(ValuePathTest, EverySliderWritesItsOwnRegister) {
    Start();
    for (const SliderBinding& binding : kSliderBindings) {
        ClearTrace();
        const int position = view_->SliderPosition(binding.sliderId) == 1 ? 2 : 1;
        view_->MoveSlider(binding.sliderId, position);
        char expected[32];
        std::snprintf(expected, sizeof expected, "W 70 30 %02X %02X",
                      panel_->Table().Register(binding.row), position);
        EXPECT_EQ(Writes().back(), expected) << binding.group << ": " << binding.label;
        EXPECT_EQ(panel_->Table().Value(binding.row), position);
    }
}

}  // namespace
}  // namespace t9l53::testing
