// Names the window's drop-down lists for a screen reader. Qt on Linux gives a closed list the
// name of its current entry and leaves what the list is to the label whose buddy it is (the
// "labelled by" relation a screen reader follows), so each list gets such a label.
#pragma once

#include <vector>

#include "window_layout.h"

class QWidget;

namespace t9l53 {

// `controls[i]` is the widget built for `layout[i]`. A list is labelled by the window's label of
// the same accessible name where it has one on screen, else by a hidden label of its own.
void LabelDropDownLists(const std::vector<LayoutItem>& layout,
                        const std::vector<QWidget*>& controls);

}  // namespace t9l53
