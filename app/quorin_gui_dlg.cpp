#include "quorin_gui_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <vector>

#include "about_dlg.h"
#include "busy_sequence.h"
#include "choice_only_list.h"
#include "dialog_units.h"
#include "list_labels.h"
#include "program_icon.h"
#include "screen_fit.h"
#include "tab_order.h"
#include "window_layout.h"

namespace t9l53 {
namespace {

QLineEdit* MakeEdit(QWidget* parent, Qt::Alignment alignment, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(alignment | Qt::AlignVCenter);
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    return edit;
}

QWidget* MakeControl(const LayoutItem& item, QWidget* parent) {
    const QString caption = QString::fromStdString(item.caption);
    switch (item.kind) {
        case ControlKind::GroupBox:
            return new QGroupBox(caption, parent);
        case ControlKind::Label:
            return new QLabel(caption, parent);
        case ControlKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            slider->setTickPosition(QSlider::NoTicks);
            return slider;
        }
        case ControlKind::HexEdit: {
            return MakeEdit(parent, item.leftAligned ? Qt::AlignLeft : Qt::AlignHCenter,
                            TextLimit(item));
        }
        case ControlKind::DigitEdit:
            return MakeEdit(parent, Qt::AlignHCenter, TextLimit(item));
        case ControlKind::ValueDisplay:
        case ControlKind::InfoField: {
            QLineEdit* edit = MakeEdit(parent, Qt::AlignHCenter, 0);
            edit->setEnabled(false);
            return edit;
        }
        case ControlKind::SerialField: {
            QLineEdit* edit = MakeEdit(parent, Qt::AlignHCenter, 0);
            edit->setReadOnly(true);
            edit->setFrame(false);
            return edit;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(caption, parent);
        case ControlKind::DropDownList: {
            auto* list = new QComboBox(parent);
            ActOnlyOnChoice(list);
            return list;
        }
        case ControlKind::PushButton:
            return new QPushButton(caption, parent);
        case ControlKind::FlatButton: {
            auto* button = new QPushButton(caption, parent);
            button->setFlat(true);
            button->setAutoDefault(false);
            return button;
        }
    }
    return nullptr;
}

}  // namespace

CquoringuiT9L53Dlg::CquoringuiT9L53Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("T9L53 Control"));
    // A top-level window of its own (its own taskbar entry), minimisable, never maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    setFont(DialogFont());
    CreateControls();
    ForwardUserActions();
    repeatTimer_ = new QTimer(this);
    repeatTimer_->setObjectName(QStringLiteral("repeatTimer"));
    connect(repeatTimer_, &QTimer::timeout, this, [this] {
        // The task may stop or replace itself.
        if (const std::function<void()> task = repeated_) {
            task();
        }
    });

    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &CquoringuiT9L53Dlg::ShowAboutBox);
}

CquoringuiT9L53Dlg::~CquoringuiT9L53Dlg() {
    // Hidden while every control still exists: the focus leaves the window before its
    // controls go, and their focus handlers find the window whole.
    hide();
    events_ = nullptr;
}

void CquoringuiT9L53Dlg::CreateControls() {
    const DialogUnits units(font());
    // The link status line goes under the controls, and stays in view when they scroll: it is
    // the only report of a failed slider write. The window grows by that line only.
    const QSize controlsSize = units.SizeInPixels(kMainWindowSize);
    const int lineHeight = fontMetrics().height() + 4;
    auto* fit = new ScreenFit(this, controlsSize, lineHeight);
    QWidget* page = fit->Page();
    statusLine_ = new QLabel(fit->Footer());
    statusLine_->setObjectName(QStringLiteral("LinkStatus"));
    statusLine_->setAccessibleName(QStringLiteral("Link status"));
    auto* footerLayout = new QHBoxLayout(fit->Footer());
    footerLayout->setContentsMargins(units.BaseWidth(), 0, units.BaseWidth(), 0);
    footerLayout->addWidget(statusLine_);
    const std::vector<LayoutItem>& layout = WindowLayout();
    std::vector<QWidget*> created;
    created.reserve(layout.size());
    for (const LayoutItem& item : layout) {
        QWidget* control = MakeControl(item, page);
        created.push_back(control);
        control->setGeometry(units.ToPixels(item.rect));
        control->setAccessibleName(QString::fromStdString(item.AccessibleName()));
        if (!item.name.empty()) {
            control->setObjectName(QString::fromStdString(item.name));
            controls_.emplace(item.name, control);
        }
    }
    LabelDropDownLists(layout, created);
    QWidget* previous = nullptr;
    for (const std::size_t index : TabOrder(layout)) {
        if (previous != nullptr) {
            setTabOrder(previous, created[index]);
        }
        previous = created[index];
    }
}

void CquoringuiT9L53Dlg::Attach(ControlEvents& events) {
    events_ = &events;
}

int CquoringuiT9L53Dlg::DoModal(ControlEvents& events) {
    Attach(events);
    events.Initialise();
    const int result = exec();
    hide();
    events_ = nullptr;
    return result;
}

QWidget* CquoringuiT9L53Dlg::Control(int id) const {
    return Control(std::to_string(id));
}

QWidget* CquoringuiT9L53Dlg::Control(std::string_view objectName) const {
    const auto found = controls_.find(std::string(objectName));
    return found == controls_.end() ? nullptr : found->second;
}

QSlider* CquoringuiT9L53Dlg::Slider(int id) const {
    return qobject_cast<QSlider*>(Control(id));
}
QLineEdit* CquoringuiT9L53Dlg::Edit(int id) const {
    return qobject_cast<QLineEdit*>(Control(id));
}
QCheckBox* CquoringuiT9L53Dlg::CheckBox(int id) const {
    return qobject_cast<QCheckBox*>(Control(id));
}
QComboBox* CquoringuiT9L53Dlg::List(int id) const {
    return qobject_cast<QComboBox*>(Control(id));
}
QPushButton* CquoringuiT9L53Dlg::Button(int id) const {
    return qobject_cast<QPushButton*>(Control(id));
}
QPushButton* CquoringuiT9L53Dlg::Button(std::string_view objectName) const {
    return qobject_cast<QPushButton*>(Control(objectName));
}

void CquoringuiT9L53Dlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownReported_ && events_ != nullptr) {
        shownReported_ = true;
        events_->Shown();
    }
}

void CquoringuiT9L53Dlg::keyPressEvent(QKeyEvent* event) {
    // Enter on a push button clicks it (the flat ones do not take it themselves); anywhere
    // else it ends the dialog, like Escape and the close box.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            if (button->isEnabled()) {
                button->click();
            }
            return;
        }
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CquoringuiT9L53Dlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("&About"), this, &CquoringuiT9L53Dlg::ShowAboutBox);
    menu.exec(event->globalPos());
}

void CquoringuiT9L53Dlg::ShowAboutBox() {
    CAboutDlg about(this);
    about.exec();
}

}  // namespace t9l53
