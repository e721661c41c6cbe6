// The window as built from the layout and catalogue tables (no camera needed).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <set>

#include "control_catalogue.h"
#include "dialog_units.h"
#include "hex_text.h"
#include "quorin_gui_dlg.h"
#include "window_layout.h"

namespace t9l53 {
namespace {

TEST(WindowTest, EveryIdentifiedControlIsFoundByItsNumberAndNamed) {
    CquoringuiT9L53Dlg dialog;
    std::set<std::string> names;
    for (const LayoutItem& item : WindowLayout()) {
        if (item.name.empty()) {
            continue;
        }
        EXPECT_TRUE(names.insert(item.name).second) << "twice: " << item.name;
        QWidget* control = dialog.Control(item.name);
        ASSERT_NE(control, nullptr) << item.name;
        EXPECT_EQ(control->objectName().toStdString(), item.name);
        EXPECT_EQ(dialog.findChild<QWidget*>(QString::fromStdString(item.name)), control);
    }
    // The controls' page in the window's scroll area, and the scroll area itself.
    const QWidget* page = dialog.Control(1091)->parentWidget();
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
    }
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
    }
    EXPECT_EQ(dialog.Slider(1091)->accessibleName(), "Analog Controls: Brightness");
    EXPECT_EQ(dialog.Slider(1005)->accessibleName(), "Standard Controls: Brightness");
    EXPECT_EQ(dialog.CheckBox(1117)->accessibleName(), "Edge Enhancement: Show Edges");
    EXPECT_NE(dialog.Button(kSaveEepromToFileButton), nullptr);
}

// Qt on Linux names a drop-down list by its current entry and leaves what the list is to its
// label: every list has one label, with the list's name, and it is the one on screen if any.
TEST(WindowTest, EveryDropDownListIsLabelledWithItsName) {
    struct Case {
        int id;
        const char* name;
        const char* labelOnScreen;  // nullptr: the window shows no label for it
    };
    constexpr Case kCases[] = {
        {1040, "Exposure: Shutter speed", nullptr},
        {1041, "Exposure: Anti Flicker", "Anti Flicker"},
        {kMaintenanceList, "Command", nullptr},
    };
    CquoringuiT9L53Dlg dialog;
    dialog.show();
    int lists = 0;
    for (const LayoutItem& item : WindowLayout()) {
        lists += item.kind == ControlKind::DropDownList ? 1 : 0;
    }
    EXPECT_EQ(lists, static_cast<int>(std::size(kCases)));
    for (const Case& list : kCases) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(dialog.List(list.id));
        ASSERT_NE(accessible, nullptr) << list.name;
        const auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << list.name;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(), list.name);
        const auto* label = qobject_cast<QLabel*>(labels[0].first->object());
        ASSERT_NE(label, nullptr) << list.name;
        EXPECT_EQ(label->isVisible(), list.labelOnScreen != nullptr) << list.name;
        if (list.labelOnScreen != nullptr) {
            EXPECT_EQ(label->text().toStdString(), list.labelOnScreen);
        }
    }
}

TEST(WindowTest, CatalogueControlsExistWithTheirKinds) {
    CquoringuiT9L53Dlg dialog;
    for (const SliderBinding& binding : kSliderBindings) {
        QSlider* slider = dialog.Slider(binding.sliderId);
        ASSERT_NE(slider, nullptr) << binding.label;
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
        QLineEdit* edit = dialog.Edit(binding.editId);
        ASSERT_NE(edit, nullptr) << binding.label;
        EXPECT_EQ(edit->maxLength(), binding.nineBit ? 5 : 4);
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask,
                  binding.leftAligned ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    for (const ValueDisplay& display : kValueDisplays) {
        ASSERT_NE(dialog.Edit(display.id), nullptr) << display.id;
        EXPECT_FALSE(dialog.Edit(display.id)->isEnabled());
    }
    for (const BitCheckBox& box : kBitCheckBoxes) {
        EXPECT_NE(dialog.CheckBox(box.id), nullptr) << box.id;
    }
    for (const int id : {kAeAutomaticBox, kAeFixedBox, kWbAutoBox, kRatioAutoBox, kWbToggleBox}) {
        EXPECT_NE(dialog.CheckBox(id), nullptr) << id;
    }
    for (const ListBinding& list : kListBindings) {
        EXPECT_NE(dialog.List(list.id), nullptr) << list.id;
    }
    for (const MatrixEdit& edit : kMatrixEdits) {
        EXPECT_NE(dialog.Edit(edit.id), nullptr) << edit.id;
    }
    for (const int id : kValueBitBoxes) {
        EXPECT_NE(dialog.CheckBox(id), nullptr) << id;
    }
}

TEST(WindowTest, WindowIsSizedInDialogUnitsAndFixed) {
    CquoringuiT9L53Dlg dialog;
    const DialogUnits units(dialog.font());
    // The controls' area, and under it the link status line.
    const int statusLine = dialog.fontMetrics().height() + 4;
    EXPECT_EQ(dialog.size(),
              QSize(1018 * units.BaseWidth() / 4, 420 * units.BaseHeight() / 8 + statusLine));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.windowTitle(), "T9L53 Control");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // Every control lies inside the window.
    const QRect client(QPoint(0, 0), dialog.size());
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(client.contains(child->geometry())) << child->accessibleName().toStdString();
    }
    // The info panel's fields where the table puts them.
    EXPECT_EQ(dialog.Control(kFirmwareVersionField)->geometry(),
              units.ToPixels({819, 396, 40, 14}));
}

TEST(WindowTest, F1OpensTheAboutBox) {
    CquoringuiT9L53Dlg dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QString caption;
    QString versionLine;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        if (auto* version = about->findChild<QLabel*>("1001")) {
            versionLine = version->text();
        }
        QTest::keyClick(about, Qt::Key_Return);  // the default OK button
    });
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(caption, "About");
    EXPECT_EQ(versionLine, "Version 1.0.0.23");
    EXPECT_TRUE(dialog.isVisible());
}

TEST(WindowTest, DialogUnitsFollowTheFont) {
    QFont font = DialogFont();
    const DialogUnits small(font);
    font.setPointSize(16);
    const DialogUnits large(font);
    EXPECT_GT(large.BaseWidth(), small.BaseWidth());
    EXPECT_GT(large.BaseHeight(), small.BaseHeight());
    EXPECT_EQ(small.ToPixels({4, 8, 4, 8}),
              QRect(small.BaseWidth(), small.BaseHeight(), small.BaseWidth(), small.BaseHeight()));
}

TEST(HexTextTest, FormatsAndParses) {
    EXPECT_EQ(FormatHex(0x1F, 2), "0x1F");
    EXPECT_EQ(FormatHex(0x1F, 3), "0x01F");
    EXPECT_EQ(FormatHex(0x0, 2), "0x00");
    EXPECT_EQ(ParseHex("0x2a"), 0x2AU);
    EXPECT_EQ(ParseHex("0x1FF"), 0x1FFU);
    for (const char* bad :
         {"", "0x", "0X1F", "12ab", "0x1g", "0x-1", "0x 1", " 0x1", "0x123456789"}) {
        EXPECT_FALSE(ParseHex(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace t9l53
