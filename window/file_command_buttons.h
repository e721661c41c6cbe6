// The three file buttons. The dialog comes first; the camera is touched only after a path was
// chosen, and the window stays painted but takes no input while the command runs.
#pragma once

#include <string_view>

namespace t9l53 {

class ControlPanel;

class FileCommandButtons {
  public:
    explicit FileCommandButtons(ControlPanel& panel) : panel_(panel) {}

    // False when the button is not one of the three.
    bool ButtonClicked(std::string_view name);

  private:
    ControlPanel& panel_;
};

}  // namespace t9l53
