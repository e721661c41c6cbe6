// Which rows `load-registers` writes back: those the window lets a user set through a control.
#pragma once

#include <cstdint>

namespace t9l53 {

// False for the camera's identity (type, frame rate, firmware), the command register, the Push
// to White results and the registers that have no control; true for every other row.
bool IsLoadableRow(std::uint32_t id);

}  // namespace t9l53
