// Where the layout table puts the controls: each inside its group's frame, none over another.
// A row added below its group's frame would otherwise hang outside it unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window_layout.h"

namespace t9l53 {
namespace {

bool Inside(const DialogRect& inner, const DialogRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const DialogRect& a, const DialogRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const LayoutItem& item) {
    return "\"" + item.AccessibleName() + "\"" +
           (item.id != 0 ? " (" + std::to_string(item.id) + ")" : "");
}

const LayoutItem* FrameOf(const std::vector<LayoutItem>& layout, const std::string& group) {
    for (const LayoutItem& item : layout) {
        if (item.kind == ControlKind::GroupBox && item.caption == group) {
            return &item;
        }
    }
    return nullptr;
}

// What is wrong with a layout: a control outside its group's frame (or with no frame), an inner
// frame outside its outer one, two controls or two outer frames over each other.
std::vector<std::string> LayoutFaults(const std::vector<LayoutItem>& layout) {
    std::vector<std::string> faults;
    for (const LayoutItem& item : layout) {
        if (item.group.empty()) {
            continue;  // stands free
        }
        const LayoutItem* frame = FrameOf(layout, item.group);
        if (frame == nullptr) {
            faults.push_back(Describe(item) + ": no frame \"" + item.group + "\"");
        } else if (!Inside(item.rect, frame->rect)) {
            faults.push_back(Describe(item) + " outside its frame");
        }
    }
    for (std::size_t a = 0; a < layout.size(); ++a) {
        for (std::size_t b = a + 1; b < layout.size(); ++b) {
            const LayoutItem& first = layout[a];
            const LayoutItem& second = layout[b];
            const bool firstFrame = first.kind == ControlKind::GroupBox;
            const bool secondFrame = second.kind == ControlKind::GroupBox;
            // Controls lie on frames; an inner frame lies in its outer one (checked above).
            const bool compared = firstFrame == secondFrame &&
                                  (!firstFrame || (first.group.empty() && second.group.empty()));
            if (compared && Overlap(first.rect, second.rect)) {
                faults.push_back(Describe(first) + " overlaps " + Describe(second));
            }
        }
    }
    return faults;
}

TEST(LayoutFramesTest, EveryControlInsideItsFrameAndNoneOverAnother) {
    EXPECT_EQ(LayoutFaults(WindowLayout()), std::vector<std::string>{});
}

LayoutItem& FindById(std::vector<LayoutItem>& layout, int id) {
    for (LayoutItem& item : layout) {
        if (item.id == id) {
            return item;
        }
    }
    ADD_FAILURE() << "no control " << id;
    return layout.front();
}

// The check finds the faults it is there for, in a copy of the real table.
TEST(LayoutFramesTest, FindsRowsOutsideTheirFramesAndOverlaps) {
    struct Case {
        const char* what;
        int id;
        int moveX;
        int moveY;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"a slider row below its frame", 1091, 0, 240,
         "\"Analog Controls: Brightness\" (1091) outside its frame"},
        {"a button beyond its frame's right edge", 1108, 10, 0,
         "\"Register Read/Write: Write\" (1108) outside its frame"},
        {"the Write button over the Read button", 1108, 0, -10,
         "\"Register Read/Write: Read\" (1107) overlaps \"Register Read/Write: Write\" (1108)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LayoutItem> layout = WindowLayout();
        LayoutItem& moved = FindById(layout, c.id);
        moved.rect.x += c.moveX;
        moved.rect.y += c.moveY;
        const std::vector<std::string> faults = LayoutFaults(layout);
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
            << ::testing::PrintToString(faults);
    }
    std::vector<LayoutItem> frameless = WindowLayout();
    FindById(frameless, 1109).group = "Register";
    EXPECT_EQ(LayoutFaults(frameless),
              std::vector<std::string>{"\"Register: Register\" (1109): no frame \"Register\""});
}

}  // namespace
}  // namespace t9l53
