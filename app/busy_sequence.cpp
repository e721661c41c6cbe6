#include "busy_sequence.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <string>
#include <utility>

#include "seams.h"

namespace t9l53 {
namespace {

// Swallows everything a user can do to the program while a sequence runs, so that no handler
// starts in the middle of another; painting and the like pass.
class InputBlocker : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::Close:
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }
};

int busyDepth = 0;
InputBlocker* blocker = nullptr;
MessageFunction messagesBeforeBusy;
QuestionFunction questionsBeforeBusy;

void Hold() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::instance()->installEventFilter(blocker);
}

void Release() {
    QCoreApplication::instance()->removeEventFilter(blocker);
    QApplication::restoreOverrideCursor();
}

// A message box or question in the middle of a sequence must take its click: the window is let go
// while the box is up, and held again when it is closed.
void ShowMessageUnheld(MessageOwner owner, const std::string& text, const std::string& caption) {
    Release();
    MessageFunction whileBusy = SetMessageFunction(messagesBeforeBusy);
    ShowMessage(owner, text, caption);
    SetMessageFunction(std::move(whileBusy));
    Hold();
}

bool AskQuestionUnheld(MessageOwner owner, const std::string& text, const std::string& caption) {
    Release();
    QuestionFunction whileBusy = SetQuestionFunction(questionsBeforeBusy);
    const bool yes = AskQuestion(owner, text, caption);
    SetQuestionFunction(std::move(whileBusy));
    Hold();
    return yes;
}

constexpr int kPaintSliceMs = 5;

void SleepPainting(unsigned milliseconds) {
    QDeadlineTimer deadline(static_cast<qint64>(milliseconds));
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 left = deadline.remainingTime();
        if (left > 0) {
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kPaintSliceMs)));
        }
    }
}

}  // namespace

BusySequence::BusySequence() {
    if (busyDepth++ == 0) {
        blocker = new InputBlocker;
        Hold();
        messagesBeforeBusy = SetMessageFunction(ShowMessageUnheld);
        questionsBeforeBusy = SetQuestionFunction(AskQuestionUnheld);
    }
}

BusySequence::~BusySequence() {
    if (--busyDepth == 0) {
        SetMessageFunction(std::move(messagesBeforeBusy));
        SetQuestionFunction(std::move(questionsBeforeBusy));
        Release();
        delete blocker;
        blocker = nullptr;
    }
}

bool BusySequence::Active() {
    return busyDepth > 0;
}

void InstallResponsiveSleep() {
    SetSleepFunction([](unsigned milliseconds) {
        if (BusySequence::Active()) {
            SleepPainting(milliseconds);
        } else {
            QThread::msleep(milliseconds);
        }
    });
}

}  // namespace t9l53
