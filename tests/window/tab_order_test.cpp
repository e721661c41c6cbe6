// The Tab order of the window's layout, for every view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tab_order.h"
#include "window_layout.h"

namespace t9l53 {
namespace {

// Every focusable control is in the chain exactly once, each group's controls together.
TEST(TabOrderTest, CoversEveryControlOnceGroupByGroup) {
    const std::vector<LayoutItem>& layout = WindowLayout();
    const std::vector<std::size_t> order = TabOrder(layout);
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    const auto focusable = std::count_if(layout.begin(), layout.end(), [](const LayoutItem& item) {
        return item.kind != ControlKind::GroupBox && item.kind != ControlKind::Label;
    });
    EXPECT_EQ(order.size(), static_cast<std::size_t>(focusable));
    std::vector<std::string> groupsSeen;
    for (const std::size_t index : order) {
        const std::string& group = layout[index].group;
        if (groupsSeen.empty() || groupsSeen.back() != group) {
            EXPECT_EQ(std::find(groupsSeen.begin(), groupsSeen.end(), group), groupsSeen.end())
                << "group \"" << group << "\" comes back";
            groupsSeen.push_back(group);
        }
    }
    EXPECT_EQ(groupsSeen.front(), "Analog Controls");
    EXPECT_EQ(groupsSeen.back(), "Info");
}

}  // namespace
}  // namespace t9l53
