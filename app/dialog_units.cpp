#include "dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace t9l53 {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded, as the dialog manager measures it.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseWidth_ = (letters / 26 + 1) / 2;
    baseHeight_ = metrics.height();
}

QRect DialogUnits::ToPixels(const DialogRect& rect) const {
    const int left = rect.x * baseWidth_ / 4;
    const int top = rect.y * baseHeight_ / 8;
    const int right = (rect.x + rect.width) * baseWidth_ / 4;
    const int bottom = (rect.y + rect.height) * baseHeight_ / 8;
    return QRect(left, top, right - left, bottom - top);
}

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    return font;
}

}  // namespace t9l53
