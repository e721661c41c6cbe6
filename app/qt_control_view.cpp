// What the panel has the Qt window show, and what the user does reported back to it. The setters
// block the control's signals, so that only the user's own actions reach the panel.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <utility>

#include "busy_sequence.h"
#include "quorin_gui_dlg.h"
#include "window_layout.h"

namespace t9l53 {
namespace {

// The focus leaving an edit for another control of the window; a menu or another window taking
// it is not the user moving on.
class FocusLeft : public QObject {
  public:
    FocusLeft(QLineEdit* edit, std::function<void()> left)
        : QObject(edit), left_(std::move(left)) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::FocusOut) {
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            left_();
        }
        return false;
    }

  private:
    std::function<void()> left_;
};

}  // namespace

void CquoringuiT9L53Dlg::ForwardUserActions() {
    // Each forwarder reports to the events attached when the signal comes, if any.
    const auto report = [this](auto action) {
        return [this, action](auto... arguments) {
            if (events_ != nullptr) {
                action(*events_, arguments...);
            }
        };
    };
    for (const LayoutItem& item : WindowLayout()) {
        QWidget* control = Control(item.name);
        const int id = item.id;
        if (auto* slider = qobject_cast<QSlider*>(control)) {
            connect(slider, &QSlider::valueChanged, this,
                    report([id](ControlEvents& events, int position) {
                        events.SliderMoved(id, position);
                    }));
        } else if (auto* edit = qobject_cast<QLineEdit*>(control); edit != nullptr && id != 0) {
            connect(edit, &QLineEdit::textChanged, this,
                    report([id](ControlEvents& events, const QString& text) {
                        events.EditChanged(id, text.toStdString());
                    }));
            edit->installEventFilter(new FocusLeft(edit, [this, id] {
                if (events_ != nullptr) {
                    events_->EditLeft(id);
                }
            }));
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            connect(box, &QCheckBox::clicked, this,
                    report([id](ControlEvents& events, bool checked) {
                        events.BoxClicked(id, checked);
                    }));
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            // `activated` comes from the user's choice only (ActOnlyOnChoice).
            connect(
                list, &QComboBox::activated, this,
                report([id](ControlEvents& events, int index) { events.EntryChosen(id, index); }));
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            const std::string name = item.name;
            connect(button, &QPushButton::clicked, this,
                    report([name](ControlEvents& events, bool /*checked*/) {
                        events.ButtonClicked(name);
                    }));
        }
    }
}

void CquoringuiT9L53Dlg::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CquoringuiT9L53Dlg::SetStatusLine(const std::string& text) {
    statusLine_->setText(QString::fromStdString(text));
}

void CquoringuiT9L53Dlg::SetSliderRange(int sliderId, int minimum, int maximum) {
    QSlider* slider = Slider(sliderId);
    const QSignalBlocker quiet(slider);
    slider->setRange(minimum, maximum);
}

void CquoringuiT9L53Dlg::SetSliderPosition(int sliderId, int position) {
    QSlider* slider = Slider(sliderId);
    const QSignalBlocker quiet(slider);
    slider->setValue(position);
}

int CquoringuiT9L53Dlg::SliderPosition(int sliderId) const {
    return Slider(sliderId)->value();
}

int CquoringuiT9L53Dlg::SliderMaximum(int sliderId) const {
    return Slider(sliderId)->maximum();
}

void CquoringuiT9L53Dlg::SetText(int editId, const std::string& text) {
    QLineEdit* edit = Edit(editId);
    const QSignalBlocker quiet(edit);
    edit->setText(QString::fromStdString(text));
}

std::string CquoringuiT9L53Dlg::Text(int editId) const {
    return Edit(editId)->text().toStdString();
}

void CquoringuiT9L53Dlg::SetChecked(int boxId, bool checked) {
    QCheckBox* box = CheckBox(boxId);
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

bool CquoringuiT9L53Dlg::Checked(int boxId) const {
    return CheckBox(boxId)->isChecked();
}

void CquoringuiT9L53Dlg::SetListEntries(int listId, std::span<const std::string> entries) {
    QComboBox* list = List(listId);
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& entry : entries) {
        list->addItem(QString::fromStdString(entry));
    }
}

void CquoringuiT9L53Dlg::Select(int listId, int index) {
    QComboBox* list = List(listId);
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

int CquoringuiT9L53Dlg::Selection(int listId) const {
    return List(listId)->currentIndex();
}

void CquoringuiT9L53Dlg::SetToolTip(int id, const std::string& text) {
    Control(id)->setToolTip(QString::fromStdString(text));
}

void CquoringuiT9L53Dlg::SetEnabled(int id, bool enabled) {
    Control(id)->setEnabled(enabled);
}

bool CquoringuiT9L53Dlg::Enabled(int id) const {
    return Control(id)->isEnabled();
}

MessageOwner CquoringuiT9L53Dlg::Owner() {
    return static_cast<QWidget*>(this);
}

void CquoringuiT9L53Dlg::SetBusy(bool busy) {
    if (busy) {
        busy_.push_back(std::make_unique<BusySequence>());
    } else if (!busy_.empty()) {
        busy_.pop_back();
    }
}

void CquoringuiT9L53Dlg::Post(std::function<void()> task) {
    QTimer::singleShot(0, this, std::move(task));
}

void CquoringuiT9L53Dlg::Repeat(unsigned periodMs, std::function<void()> task) {
    repeated_ = std::move(task);
    if (repeated_) {
        repeatTimer_->start(static_cast<int>(periodMs));
    } else {
        repeatTimer_->stop();
    }
}

}  // namespace t9l53
