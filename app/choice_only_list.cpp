#include "choice_only_list.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace t9l53 {
namespace {

// Keys with which a closed combo box steps or searches its entries (and emits `activated`).
// The keys that open the list (F4, Space, Alt+Up/Down) and focus movement pass.
bool StepsClosedList(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            return (key.modifiers() & Qt::AltModifier) == 0;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        case Qt::Key_Space:
            return false;
        default: {
            const QString text = key.text();
            return !text.isEmpty() && text.at(0).isPrint();
        }
    }
}

class ClosedListGuard : public QObject {
  public:
    explicit ClosedListGuard(QComboBox* list) : QObject(list), list_(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // While the list is open its popup takes the wheel and the keys, so what reaches the
        // combo box itself comes over the closed list.
        if (watched != list_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Wheel:
                return true;
            case QEvent::KeyPress:
                return StepsClosedList(*static_cast<QKeyEvent*>(event));
            default:
                return false;
        }
    }

  private:
    QComboBox* list_;
};

}  // namespace

void ActOnlyOnChoice(QComboBox* list) {
    list->installEventFilter(new ClosedListGuard(list));
}

}  // namespace t9l53
