// What the window's own process can read of it and a test driving it from outside cannot: its
// scale and size against the monitor's work area, whether each field shows its widest text
// whole, the accessible name a screen reader gets for each control, and where the arrow keys'
// groups start. One line each, for the test to compare.
#pragma once

#include <functional>
#include <string>

#include "main_window.h"

namespace t9l53::win32 {

void InspectWindow(MainWindow& window, const std::function<void(const std::string&)>& line);

}  // namespace t9l53::win32
