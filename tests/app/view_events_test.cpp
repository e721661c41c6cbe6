// The Qt view against a recording ControlEvents (no camera): what the program sets is never
// reported back; what the user does to a real widget is reported once, by the control's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <string>
#include <vector>

#include "control_catalogue.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {
namespace {

// Records what the window reports to its ControlEvents, one text line per call in order of
// arrival. The tests attach a recorder to a window without a camera, then either set controls as
// the program does or act on them as a user does. The first way must leave the list empty; the
// second must give exactly the expected lines.
class RecordingEvents : public ControlEvents {
  public:
    void Initialise() override { calls.push_back("Initialise"); }
    void Shown() override { calls.push_back("Shown"); }
    void SliderMoved(int sliderId, int position) override {
        calls.push_back("SliderMoved " + std::to_string(sliderId) + " " + std::to_string(position));
    }
    void EditChanged(int editId, const std::string& text) override {
        calls.push_back("EditChanged " + std::to_string(editId) + " " + text);
    }
    void EditLeft(int editId) override { calls.push_back("EditLeft " + std::to_string(editId)); }
    void BoxClicked(int boxId, bool checked) override {
        calls.push_back("BoxClicked " + std::to_string(boxId) + (checked ? " 1" : " 0"));
    }
    void EntryChosen(int listId, int index) override {
        calls.push_back("EntryChosen " + std::to_string(listId) + " " + std::to_string(index));
    }
    void ButtonClicked(std::string_view name) override {
        // The name arrives as a view, so it is copied into the recorded line and stays valid after
        // the call.
        calls.push_back("ButtonClicked " + std::string(name));
    }

    std::vector<std::string> calls;
};

TEST(ViewEventsTest, WhatTheProgramSetsIsNeverReported) {
    CquoringuiT9L53Dlg dialog;
    RecordingEvents events;
    dialog.Attach(events);
    // The range comes before the position, because a slider clamps its position to the range it
    // has at that moment.
    dialog.SetSliderRange(1005, 0, 0xFF);
    dialog.SetSliderPosition(1005, 0x40);
    dialog.SetText(1010, "0x40");
    dialog.SetText(kDataField, "0x12");
    dialog.SetText(1071, "0x33");  // a matrix edit
    dialog.SetChecked(1117, true);
    const std::vector<std::string> entries = {"one", "two"};
    dialog.SetListEntries(kShutterList, entries);
    dialog.Select(kShutterList, 1);
    dialog.SetEnabled(1005, false);
    dialog.SetToolTip(kSerialNumberField, "tip");
    dialog.SetTitle("title");
    dialog.SetStatusLine("line");
    // The message is evaluated only when the check fails, that is when the list has a first entry
    // to show.
    EXPECT_TRUE(events.calls.empty()) << events.calls.front();
    // Reading the values back shows that the setters took effect, so the empty list does not come
    // from calls that did nothing.
    EXPECT_EQ(dialog.SliderPosition(1005), 0x40);
    EXPECT_EQ(dialog.SliderMaximum(1005), 0xFF);
    EXPECT_EQ(dialog.Text(1071), "0x33");
    EXPECT_TRUE(dialog.Checked(1117));
    EXPECT_EQ(dialog.Selection(kShutterList), 1);
    EXPECT_FALSE(dialog.Enabled(1005));
    EXPECT_EQ(dialog.Edit(kSerialNumberField)->toolTip(), "tip");
    EXPECT_EQ(dialog.windowTitle(), "title");
}

TEST(ViewEventsTest, TheUsersActionsAreReportedOnceByName) {
    CquoringuiT9L53Dlg dialog;
    RecordingEvents events;
    dialog.Attach(events);
    dialog.show();
    dialog.activateWindow();
    // Focus changes reach the widgets only in an active window, and the EditLeft lines below
    // depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Attaching and showing report Shown alone; Initialise is not called on this path.
    ASSERT_EQ(events.calls, std::vector<std::string>{"Shown"});
    events.calls.clear();

    dialog.SetSliderRange(1005, 0, 0xFF);
    dialog.Slider(1005)->setFocus();
    // One key press is one step, from 0 to 1, hence SliderMoved 1005 1.
    QTest::keyClick(dialog.Slider(1005), Qt::Key_Right);
    dialog.Edit(1010)->setFocus();
    // Two keys give two reports, each with the whole text so far: 0, then 0x.
    QTest::keyClicks(dialog.Edit(1010), "0x");
    dialog.Edit(1011)->setFocus();  // the focus leaves 1010 for another control
    QTest::mouseClick(dialog.CheckBox(1117), Qt::LeftButton);
    const std::vector<std::string> entries = {"one", "two"};
    dialog.SetListEntries(kShutterList, entries);
    // Qt emits activated for a user's choice and not when the program changes the index, so the
    // signal stands in here for picking the second entry.
    emit dialog.List(kShutterList)->activated(1);
    dialog.Button(kRegisterReadButton)->click();
    dialog.Button(kSaveEepromToFileButton)->click();
    dialog.hide();
    dialog.show();  // shown once only

    // Comparing the whole list checks the order and rules out extra lines, including lines from
    // the SetSliderRange and SetListEntries calls made in between. Edit 1011 is reported as left
    // although nothing was typed into it. A button is reported by its control name, which may be a
    // number in text form, such as 1107, or a word.
    EXPECT_EQ(events.calls, (std::vector<std::string>{
                                "SliderMoved 1005 1",
                                "EditChanged 1010 0",
                                "EditChanged 1010 0x",
                                "EditLeft 1010",
                                "EditLeft 1011",  // the click takes the focus to the box
                                "BoxClicked 1117 1",
                                "EntryChosen 1040 1",
                                "ButtonClicked 1107",
                                "ButtonClicked SaveEepromToFile",
                            }));
}

}  // namespace
}  // namespace t9l53
