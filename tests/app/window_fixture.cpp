#include "window_fixture.h"

#include <QTest>

#include "control_catalogue.h"

namespace t9l53 {

std::uint8_t WindowTest::PanelBits() const {
    unsigned bits = 0;
    for (unsigned bit = 0; bit < kValueBitBoxes.size(); ++bit) {
        if (Box(kValueBitBoxes[bit])->isChecked()) {
            bits |= 1U << bit;
        }
    }
    return static_cast<std::uint8_t>(bits);
}

void WindowTest::Type(int editId, const std::string& text) {
    QTest::keyClicks(Edit(editId), QString::fromStdString(text));
}

}  // namespace t9l53
