// What a technician meets at the keyboard and mouse: lists that act only on a choice, Enter on
// push buttons, edits that show their slider again, displays that follow every write, writes
// that a refresh puts off, and the Tab order.
#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

#include "control_catalogue.h"
#include "tab_order.h"
#include "window_fixture.h"
#include "window_layout.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

std::string WriteLine(unsigned registerNumber, unsigned value) {
    char line[32];
    std::snprintf(line, sizeof line, "W 70 30 %02X %02X", registerNumber, value);
    return line;
}

void Wheel(QWidget* widget, int notches) {
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

struct ListCase {
    const char* name;
    int listId;
    unsigned registerNumber;
};

void PrintTo(const ListCase& list, std::ostream* out) {
    *out << list.name;
}

class ListChoice : public WindowTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListChoice, ClosedListIgnoresWheelAndKeysAndTheOpenListSendsTheChoiceOnce) {
    OpenWindow();
    QComboBox* list = List(GetParam().listId);
    list->setEnabled(true);
    list->setFocus();
    const int before = list->currentIndex();
    ASSERT_GE(before, 0);

    for (const int notches : {-1, -1, 1, -3}) {
        Wheel(list, notches);
    }
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home,
                              Qt::Key_Right, Qt::Key_1, Qt::Key_B}) {
        QTest::keyClick(list, key);
    }
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_EQ(list->currentIndex(), before);

    list->showPopup();
    ASSERT_TRUE(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_FALSE(list->view()->isVisible());
    EXPECT_EQ(list->currentIndex(), before + 1);
    const std::vector<std::string> trace = Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], WriteLine(GetParam().registerNumber, static_cast<unsigned>(before + 1)));
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& line) { return line.rfind("W ", 0) == 0; }),
              1);

    Forget();
    list->showPopup();
    const QModelIndex next = list->model()->index(before + 2, 0);
    list->view()->scrollTo(next);
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                      list->view()->visualRect(next).center());
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace()[0], WriteLine(GetParam().registerNumber, static_cast<unsigned>(before + 2)));
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListChoice,
                         ::testing::Values(ListCase{"maintenance", kMaintenanceList, 0xF0},
                                           ListCase{"shutter", kShutterList, 0x12},
                                           ListCase{"anti_flicker", kAntiFlickerList, 0x13}),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

using WindowBehaviourTest = WindowTest;

TEST_F(WindowBehaviourTest, EnterOnEveryPushButtonClicksItAndKeepsTheWindowOpen) {
    OpenWindow();
    const QList<QPushButton*> buttons = dialog_->findChildren<QPushButton*>();
    ASSERT_THAT(buttons, SizeIs(14));
    for (QPushButton* button : buttons) {
        const std::string name = button->accessibleName().toStdString();
        button->setEnabled(true);
        button->setFocus();
        ASSERT_EQ(dialog_->focusWidget(), button) << name;
        QSignalSpy clicks(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicks.count(), 1) << name;
        EXPECT_TRUE(dialog_->isVisible()) << name;
        EXPECT_EQ(dialog_->result(), 0) << name;
    }
}

TEST_F(WindowBehaviourTest, EnterOnRegisterPlusStepsAndReadsTheRegister) {
    OpenWindow();
    Button(1166)->setFocus();
    QTest::keyClick(Button(1166), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Text(kRegisterField), "0x01");
    ASSERT_THAT(Trace(), SizeIs(1));
    EXPECT_THAT(Trace()[0], StartsWith("R 70 31 01"));
    EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(WindowBehaviourTest, EnterWithoutAFocusedButtonStillEndsTheDialog) {
    OpenWindow();
    Edit(1010)->setFocus();
    QTest::keyClick(Edit(1010), Qt::Key_Return);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

struct StaleEditCase {
    int editId;
    int sliderId;
    const char* typed;
};

void PrintTo(const StaleEditCase& edit, std::ostream* out) {
    *out << edit.editId << " " << edit.typed;
}

class StaleEdit : public WindowTest, public ::testing::WithParamInterface<StaleEditCase> {};

TEST_P(StaleEdit, LeavingTheEditShowsTheSliderValueAgainWithoutBusTraffic) {
    OpenWindow({}, [](emu::I2cBus& bus) {
        SetRegister(bus, 0x1A, 0x01);  // manual white balance: the gain edits are enabled
        SetRegister(bus, 0x03, 0x11);  // Gamma 1 at its maximum
    });
    const StaleEditCase& edit = GetParam();
    const std::string shown = Text(edit.editId);
    Edit(edit.editId)->setFocus();
    Edit(edit.editId)->selectAll();
    Type(edit.editId, edit.typed);
    EXPECT_EQ(Text(edit.editId), edit.typed);

    Edit(1010)->setFocus();  // the focus moves on
    EXPECT_EQ(Text(edit.editId), shown);
    EXPECT_THAT(Trace(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryShape, StaleEdit,
                         ::testing::Values(StaleEditCase{1011, 1006, "0xZZ"},  // Contrast
                                           StaleEditCase{1011, 1006, "1f"},
                                           StaleEditCase{1012, 1007, "0xFF"},    // clamped to 0x11
                                           StaleEditCase{1023, 1104, "0x1f"}));  // Red Gain
// The matrix edits (no slider) show their row's value again the same way.
INSTANTIATE_TEST_SUITE_P(MatrixEdits, StaleEdit,
                         ::testing::Values(StaleEditCase{1071, 0, "0xZZ"},  // Matrix RR
                                           StaleEditCase{1071, 0, "4a"},
                                           StaleEditCase{1081, 0, "0x"}));  // Matrix BB

TEST_F(WindowBehaviourTest, FixedAndTableShowTheValueTheyWrite) {
    OpenWindow({}, [](emu::I2cBus& bus) {
        SetRegister(bus, 0x0F, 0x01);  // AE mode: manual, not fixed
        SetRegister(bus, 0x2B, 0x21);  // CCR mode
    });
    ASSERT_TRUE(Box(kAeFixedBox)->isEnabled());
    QTest::mouseClick(Box(kAeFixedBox), Qt::LeftButton);
    EXPECT_THAT(Writes(), ElementsAre("W 70 30 0F 03"));
    EXPECT_EQ(Text(1149), "0x03");

    Forget();
    Edit(kMatrixTableEdit)->setFocus();
    Type(kMatrixTableEdit, "3");
    ASSERT_FALSE(Writes().empty());
    EXPECT_EQ(Writes()[0], "W 70 30 2B 31");
    EXPECT_EQ(Text(1148), "0x31");
}

// Tab goes group by group, line by line, left to right; disabled value displays stay in the
// chain (Qt passes over them).
TEST_F(WindowBehaviourTest, TabWalksTheGroupsInOrder) {
    OpenWindow();
    const auto nextOf = [&](const std::string& name) {
        QWidget* widget = dialog_->Control(name);
        do {
            widget = widget->nextInFocusChain();
        } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
        return widget->objectName().toStdString();
    };
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"1176", "1192"},  // "Enables" top to bottom
        {"1194", "1091"},  // then the rows below it
        {"1191", "1005"},  // last of "Analog Controls", first of "Standard Controls"
        {"1020", "1021"},  // Saturation's edit, then Mirror's boxes
        {"1021", "1022"}, {"1149", "1024"},  // the AE mode line, then "Target"
        {"1036", "1040"},                    // "Fixed", its list, then "Anti Flicker"
        {"1159", "1041"}, {"1170", "1171"},  // Push to White, then WB mode
        {"1171", "1055"}, {"1071", "1074"},  // the matrix, line by line
        {"1077", "1090"}, {"1081", "1179"}, {std::string(kSaveRegistersToFileButton), "1102"},
        {"1047", "1166"},  // the command list, then the register panel
        {"1166", "1167"}, {"1167", "1109"}, {"1112", "1168"},
        {"1169", "1107"}, {"1107", "1108"}, {"1108", "1113"},
    };
    for (const auto& [from, to] : steps) {
        EXPECT_EQ(nextOf(from), to) << "after " << from;
    }
    // The chain starts at the top left: "Enables" "Brighness".
    QWidget* first = dialog_->nextInFocusChain();
    while ((first->focusPolicy() & Qt::TabFocus) == 0) {
        first = first->nextInFocusChain();
    }
    EXPECT_EQ(first->objectName().toStdString(), "1176");
}

// What only real widgets show: keys on a closed list, signals of the controls the refresh sets,
// and the wait cursor and input blocking of a busy window.
using ModeControlsTest = WindowTest;
using MaintenanceTest = WindowTest;
using RefreshTest = WindowTest;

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
    EXPECT_THAT(Trace(), ElementsAre(WriteLine(0x13, 0x04)));
}

// A notice at the end of a command must take its OK: the window is not held while it is up.
TEST_F(MaintenanceTest, NoticeDuringACommandTakesInput) {
    OpenWindow();
    QLineEdit elsewhere;
    bool cursorBusy = true;
    SetMessageFunction([&](MessageOwner, const std::string& text, const std::string&) {
        cursorBusy = QApplication::overrideCursor() != nullptr;
        QTest::keyClicks(&elsewhere, "ok");
        messages_.push_back({text, ""});
    });
    Choose(kMaintenanceList, 3);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_FALSE(cursorBusy);
    EXPECT_EQ(elsewhere.text().toStdString(), "ok");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RefreshTest, BitBoxesFollowTheirBitsWithoutRunningHandlers) {
    OpenDialogOnCamera({}, {{0x3D, 0x86}, {0x02, 0x02}, {0x1A, 0x01}, {0x28, 0x10}});
    QCheckBox* showEdges = dialog_->CheckBox(1117);
    QSignalSpy toggled(showEdges, &QCheckBox::toggled);
    QSignalSpy clicked(showEdges, &QCheckBox::clicked);
    QSignalSpy listChanged(dialog_->List(kShutterList), &QComboBox::currentIndexChanged);
    panel_->Table().Store(EdgeFlags, 0x07);
    panel_->RefreshControls(RefreshMode::Quick);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(listChanged.count(), 0);
    EXPECT_FALSE(showEdges->isChecked());
    EXPECT_TRUE(Box(1116)->isChecked());
    EXPECT_EQ(Text(1153), "0x07");
    EXPECT_TRUE(Box(1021)->isChecked());         // Mirror Horizontal, bit 1
    EXPECT_FALSE(Box(1022)->isChecked());        // Mirror Vertical, bit 0
    EXPECT_FALSE(Box(kWbAutoBox)->isChecked());  // WbMode bit 0 set: manual
    EXPECT_FALSE(Box(1089)->isChecked());        // Normalization: inverted bit 4
}

}  // namespace
}  // namespace t9l53
