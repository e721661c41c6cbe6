// Accessible names for controls whose text is not their name (the link status line shows the
// status, its name says what it is), given to screen readers through Active Accessibility's
// dynamic annotation. Needs COM on the thread; without it, or where the service is missing, the
// control keeps the name its text gives it.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace t9l53::win32 {

class AccessibleNames {
  public:
    AccessibleNames() = default;
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;
    ~AccessibleNames() { Clear(); }

    void Name(HWND control, const wchar_t* name);
    // Takes the names back: before the controls go.
    void Clear();
    // The name given to the control, whether or not the platform took it; empty for none.
    std::wstring Given(HWND control) const;
    // Whether the platform took the names (wine's annotation service takes none).
    bool Annotated() const { return !named_.empty(); }

  private:
    IAccPropServices* services_ = nullptr;
    std::vector<HWND> named_;
    std::unordered_map<HWND, std::wstring> given_;
};

}  // namespace t9l53::win32
