#include "screen_fit.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace t9l53 {
namespace {

// Time for the window manager to frame a window it has just mapped.
constexpr int kFrameSettleMs = 300;

}  // namespace

ScreenFit::ScreenFit(QWidget* window, QSize pageSize, int footerHeight)
    : QObject(window),
      window_(window),
      area_(new QScrollArea(window)),
      page_(new QWidget),
      footer_(new QWidget(window)),
      layoutSize_(pageSize + QSize(0, footerHeight)) {
    page_->setFixedSize(pageSize);
    footer_->setFixedHeight(footerHeight);
    footer_->setAccessibleName(QStringLiteral("Status"));
    area_->setObjectName(QStringLiteral("layoutScrollArea"));
    area_->setAccessibleName(QStringLiteral("Controls"));
    area_->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: Tab goes from control to control as before (and the area scrolls
    // to the control that takes the focus).
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidget(page_);
    auto* fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(area_);
    fill->addWidget(footer_);
    window->setFixedSize(layoutSize_);
    window->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* /*watched*/, QEvent* event) {
    // The frame's size is known only once the window manager has framed the window, which it
    // announces with no event of its own: the window is fitted again when it is moved or
    // activated, and shortly after it is shown.
    switch (event->type()) {
        case QEvent::Show:
            Fit();
            QTimer::singleShot(kFrameSettleMs, this, &ScreenFit::Fit);
            break;
        case QEvent::Move:
        case QEvent::WindowActivate:
            Fit();
            break;
        default:
            break;
    }
    return false;
}

void ScreenFit::Fit() {
    const QScreen* screen = window_->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    const QSize fitted = layoutSize_.boundedTo(available.size() - frame);
    if (window_->size() != fitted) {
        // Both bars while the page scrolls, so that neither bar's range waits on the other's.
        const Qt::ScrollBarPolicy bars =
            fitted == layoutSize_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
        area_->setHorizontalScrollBarPolicy(bars);
        area_->setVerticalScrollBarPolicy(bars);
        window_->setFixedSize(fitted);
    }
    if (fitted != layoutSize_ && !available.contains(window_->frameGeometry())) {
        window_->move(available.topLeft());
    }
}

}  // namespace t9l53
