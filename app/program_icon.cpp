#include "program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace t9l53 {
namespace {

QPixmap DrawCamera(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor(20, 40, 70), 1.5));
    painter.setBrush(QColor(40, 90, 150));
    painter.drawRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
    painter.drawRect(QRectF(10, 5, 9, 4));
    painter.setBrush(QColor(230, 240, 250));
    painter.drawEllipse(QPointF(16, 18), 6.5, 6.5);
    painter.setBrush(QColor(20, 40, 70));
    painter.drawEllipse(QPointF(16, 18), 3, 3);
    painter.setBrush(QColor(250, 200, 60));
    painter.drawEllipse(QPointF(25, 13), 1.5, 1.5);
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addPixmap(DrawCamera(size));
    }
    return icon;
}

}  // namespace t9l53
