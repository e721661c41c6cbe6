// While a window is busy, the keys and clicks meant for it (its frame included) are thrown away
// as the thread's message loops take them, whichever loop that is: the dialog's own, a pause's
// or a message box's. Other windows of the thread, such as the message box, keep their input.
#pragma once

#include <windows.h>

namespace t9l53::win32 {

class BusyInput {
  public:
    BusyInput() = default;
    BusyInput(const BusyInput&) = delete;
    BusyInput& operator=(const BusyInput&) = delete;
    ~BusyInput() { Allow(); }

    // Drops the input to `window` and its controls from now on, in the calling thread.
    void Block(HWND window);
    void Allow();

  private:
    HHOOK hook_ = nullptr;
};

}  // namespace t9l53::win32
