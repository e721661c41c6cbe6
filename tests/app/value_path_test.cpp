// Sliders and their partner edits writing the camera through the value-change path.
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "dialog_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives sliders and their edits on an emulated camera and compares the bus trace with what the
// window then shows. A test starts the window, changes a control or calls the panel, then reads
// the writes, the partner control, the register panel and the cached table. In an expected write
// such as W 70 30 00 1F, the last two bytes are the register's low byte and the value.
class ValuePathTest : public DialogFixture {
  protected:
    // The trace is cleared last, after opening and showing the window, so a test sees only the
    // traffic it causes itself.
    void Start(emu::AdapterOptions options = {}, const CameraValues& cameraValues = {}) {
        OpenDialogOnCamera(std::move(options), cameraValues);
        ShowDialog();
        ClearTrace();
    }
    std::string RegisterField() { return dialog_->Edit(kRegisterField)->text().toStdString(); }
    std::string DataField() { return dialog_->Edit(kDataField)->text().toStdString(); }
    // Lowest bit first: 0x1F gives five true entries, then three false.
    std::vector<bool> BitBoxes() {
        std::vector<bool> bits;
        for (const int id : kValueBitBoxes) {
            bits.push_back(dialog_->CheckBox(id)->isChecked());
        }
        return bits;
    }
};

// 0x42 and 0x24 are markers in the register panel. A redraw that ran through the write path would
// replace them with its own register and value.
TEST_F(ValuePathTest, RedrawStormWritesNothingAndLeavesRegisterPanelAlone) {
    Start();
    panel_->ShowRegisterValue(0x42, 0x24);
    for (int storm = 0; storm < 20; ++storm) {
        panel_->DrawAllSliders();
        dialog_->repaint();
    }
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_EQ(RegisterField(), "0x42");
    EXPECT_EQ(DataField(), "0x24");
}

// With three characters the entry is still incomplete, so slider and camera keep 0x80. The fourth
// makes it 0x1F, which reaches the slider, the table and the bit boxes with a single write.
TEST_F(ValuePathTest, IncompleteEntryWaitsAndTheFullOneWritesOnce) {
    Start();
    QLineEdit* edit = dialog_->Edit(1010);  // Standard Controls: Brightness
    TypeInto(edit, "0x1");
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_EQ(dialog_->Slider(1005)->value(), 0x80);
    TypeInto(edit, "0x1F");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 00 1F"));
    EXPECT_EQ(dialog_->Slider(1005)->value(), 0x1F);
    EXPECT_EQ(panel_->Table().Value(Brightness), 0x1F);
    EXPECT_EQ(RegisterField(), "0x00");
    EXPECT_EQ(DataField(), "0x1F");
    EXPECT_EQ(BitBoxes(), (std::vector<bool>{true, true, true, true, true, false, false, false}));
}

// Putting the text into upper case changes the edit again; that second change must not cause a
// second write.
TEST_F(ValuePathTest, TypedLowerCaseIsReformattedAndWrittenOnce) {
    Start();
    TypeInto(dialog_->Edit(1011), "0x2a");  // Contrast
    EXPECT_EQ(dialog_->Edit(1011)->text(), "0x2A");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 01 2A"));
}

// Each text has the four characters of a full entry, so length alone cannot reject it: the prefix
// must be a small 0x and both digits must be hex.
TEST_F(ValuePathTest, TextThatIsNotHexOfTheRightShapeIsIgnored) {
    Start();
    for (const char* text : {"0X1F", "12ab", "0x1g", "0x-1", "0x 1"}) {
        TypeInto(dialog_->Edit(1010), text);
        EXPECT_EQ(dialog_->Slider(1005)->value(), 0x80) << text;
    }
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ValuePathTest, ValueAboveMaximumIsClampedBySlider) {
    Start();
    TypeInto(dialog_->Edit(1012), "0xFF");  // Gamma 1, maximum 0x11
    EXPECT_EQ(dialog_->Slider(1007)->value(), 0x11);
    EXPECT_EQ(dialog_->Edit(1012)->text(), "0x11");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 03 11"));
}

// The slider stands at 0x11 already, so clamping 0xFF to 0x11 does not move it. Without a move
// nothing rewrites the edit and nothing is sent.
TEST_F(ValuePathTest, SliderAlreadyAtTheClampKeepsTheTypedText) {
    Start();
    dialog_->Slider(1007)->setValue(0x11);
    ClearTrace();
    TypeInto(dialog_->Edit(1012), "0xFF");
    EXPECT_EQ(dialog_->Edit(1012)->text(), "0xFF");
    EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ValuePathTest, NineBitGainWritesHighRowFirst) {
    Start();
    QSlider* red = dialog_->Slider(1104);
    red->setValue(0x0FF);
    ClearTrace();
    // 0x0FF to 0x100 changes both bytes: 01 goes to register 0x23, then 00 to 0x22. The register
    // panel shows the write that came last, the low row.
    red->setValue(0x100);
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 23 01", "W 70 30 22 00"));
    EXPECT_EQ(dialog_->Edit(1023)->text(), "0x100");
    EXPECT_EQ(RegisterField(), "0x22");
    EXPECT_EQ(DataField(), "0x00");
}

TEST_F(ValuePathTest, NineBitEditTakesFiveCharacters) {
    Start({}, {{0x1A, 0x01}});  // manual white balance: the gain edits are enabled
    TypeInto(dialog_->Edit(1023), "0x1ff");
    EXPECT_EQ(dialog_->Slider(1104)->value(), 0x1FF);
    EXPECT_EQ(dialog_->Edit(1023)->text(), "0x1FF");
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 23 01", "W 70 30 22 FF"));
}

// The register panel shows the attempted write although it failed, and no message appears. The
// trace is not cleared before the redraw, so the same single line proves that nothing was sent
// again.
TEST_F(ValuePathTest, FailedWriteIsNotRetriedOnRedraw) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x30, 0x00}};  // writes of Brightness
    Start(options);
    dialog_->Slider(1005)->setValue(0x10);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 00 10 NACK"));
    EXPECT_EQ(RegisterField(), "0x00");
    EXPECT_EQ(DataField(), "0x10");
    EXPECT_TRUE(messages_.empty());
    panel_->DrawAllSliders();
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 00 10 NACK"));
}

TEST_F(ValuePathTest, ApplyParameterDropsValuesAboveMaximumAndRepeats) {
    Start();
    // Above the row's maximum: dropped whole, not clamped as a slider would do, so the table keeps
    // 0x0D.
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
        QSlider* slider = dialog_->Slider(binding.sliderId);
        // Setting a slider to the position it already has signals nothing, so a slider standing at
        // 1 is moved to 2 instead.
        const int position = slider->value() == 1 ? 2 : 1;
        slider->setValue(position);
        char expected[32];
        std::snprintf(expected, sizeof expected, "W 70 30 %02X %02X",
                      panel_->Table().Register(binding.row), position);
        // Only the last write is compared, because a nine-bit gain may write its high row before
        // the low row named by the binding.
        EXPECT_EQ(Writes().back(), expected) << binding.group << ": " << binding.label;
        EXPECT_EQ(panel_->Table().Value(binding.row), position);
    }
}

}  // namespace
}  // namespace t9l53::testing
