#pragma once

namespace t9l53 {

// The program's start and end: runs the control dialog modally, then releases the adapter.
class CquoringuiT9L53App {
  public:
    // Returns false: the program ends when the dialog has closed.
    bool InitInstance();
};

}  // namespace t9l53
