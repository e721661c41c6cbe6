#include "tab_order.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace t9l53 {
namespace {

// The groups in the window's own order: column by column from the left, each column from the
// top. The maintenance buttons and list stand in no group box ("").
constexpr std::array<std::string_view, 16> kGroupOrder = {
    "Analog Controls",
    "Standard Controls",
    "Exposure",
    "Automatic White Balance",
    "Manual White Balance Adjustment",
    "Automatic White Balance Window",
    "Manual Color Adjustment",
    "Backlight Compensation",
    "Edge Enhancement",
    "Noise Reduction",
    "Serial Number",
    "Lens shading correction",
    "Color Supression",
    "",
    "Register Read/Write",
    "Info",
};

bool TakesFocus(ControlKind kind) {
    return kind != ControlKind::GroupBox && kind != ControlKind::Label;
}

std::size_t GroupRank(const LayoutItem& item) {
    const auto found = std::find(kGroupOrder.begin(), kGroupOrder.end(), item.group);
    return static_cast<std::size_t>(found - kGroupOrder.begin());
}

// Two controls stand on one line when they overlap vertically by at least half the height
// of the lower one (the small "+"/"-" buttons beside a field, a check box beside its display).
bool OnOneLine(const DialogRect& a, const DialogRect& b) {
    const int overlap = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return 2 * overlap >= std::min(a.height, b.height);
}

// One group's controls, from the top: a line takes every following control that stands on
// one line with one of its controls; each line is read left to right (top first in a column).
void OrderGroup(const std::vector<LayoutItem>& layout, std::vector<std::size_t>& members) {
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
        return layout[a].rect.y < layout[b].rect.y;
    });
    auto lineStart = members.begin();
    while (lineStart != members.end()) {
        auto lineEnd = std::next(lineStart);
        while (lineEnd != members.end() && std::any_of(lineStart, lineEnd, [&](std::size_t i) {
                   return OnOneLine(layout[i].rect, layout[*lineEnd].rect);
               })) {
            ++lineEnd;
        }
        std::stable_sort(lineStart, lineEnd, [&](std::size_t a, std::size_t b) {
            return layout[a].rect.x < layout[b].rect.x;
        });
        lineStart = lineEnd;
    }
}

}  // namespace

std::vector<std::size_t> TabOrder(const std::vector<LayoutItem>& layout) {
    std::vector<std::vector<std::size_t>> groups(kGroupOrder.size() + 1);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (TakesFocus(layout[i].kind)) {
            groups[GroupRank(layout[i])].push_back(i);
        }
    }
    std::vector<std::size_t> order;
    for (std::vector<std::size_t>& members : groups) {
        OrderGroup(layout, members);
        order.insert(order.end(), members.begin(), members.end());
    }
    return order;
}

}  // namespace t9l53
