#pragma once

namespace t9l53 {

// Makes the program's messages modal boxes with one OK button, and its questions boxes with
// Yes and No (No preselected), owned by the given window.
void InstallMessageBoxes();

}  // namespace t9l53
