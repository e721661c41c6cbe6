// The order in which Tab walks the main window: group by group, and inside a group row by row
// from the top, left to right along each row.
#pragma once

#include <cstddef>
#include <vector>

#include "window_layout.h"

namespace t9l53 {

// Indices into `layout` of the controls that take the focus, in Tab order.
std::vector<std::size_t> TabOrder(const std::vector<LayoutItem>& layout);

}  // namespace t9l53
