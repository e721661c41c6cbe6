#include "window_survey.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "camera_info_text.h"
#include "wide_text.h"

namespace t9l53::win32 {
namespace {

std::string Rect(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

class Measure {
  public:
    explicit Measure(HWND control)
        : control_(control),
          context_(GetDC(control)),
          previous_(SelectObject(
              context_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {}
    ~Measure() {
        SelectObject(context_, previous_);
        ReleaseDC(control_, context_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    LONG Width(const std::string& text) const {
        const std::wstring wide = Wide(text);
        SIZE extent = {};
        GetTextExtentPoint32W(context_, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return extent.cx;
    }
    // The widest of `texts` in the control's font.
    std::string Widest(const std::vector<std::string>& texts) const {
        return *std::max_element(
            texts.begin(), texts.end(),
            [this](const std::string& a, const std::string& b) { return Width(a) < Width(b); });
    }

  private:
    HWND control_;
    HDC context_;
    HGDIOBJ previous_;
};

std::vector<std::string> Repeated(const std::string& prefix, const std::string& digit, int count) {
    std::string text = prefix;
    for (int i = 0; i < count; ++i) {
        text += digit;
    }
    return {text};
}

// The texts the panel can put into the field; empty for a control that shows none.
std::vector<std::string> PossibleTexts(const DialogControl& control, const Measure& measure) {
    std::vector<std::string> hexDigits;
    for (const char digit : std::string("0123456789ABCDEF")) {
        hexDigits.emplace_back(1, digit);
    }
    const std::string widestHex = measure.Widest(hexDigits);
    const LayoutItem& item = *control.item;
    switch (item.kind) {
        case ControlKind::HexEdit: {
            const int limit = TextLimit(item);
            return Repeated("0x", widestHex, limit > 2 ? limit - 2 : 2);
        }
        case ControlKind::DigitEdit:
            return Repeated("", measure.Widest({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
                            1);
        case ControlKind::ValueDisplay:
            return Repeated("0x", widestHex, 2);
        case ControlKind::SerialField:
            return Repeated("0x", widestHex, 32);
        case ControlKind::InfoField: {
            std::vector<std::string> texts;
            for (int value = 0; value < 256; ++value) {
                const auto byte = static_cast<std::uint8_t>(value);
                texts.emplace_back(CameraTypeText(byte));
                texts.push_back(FrameRateText(byte));
                texts.push_back(FirmwareVersionText(byte, byte));
            }
            return texts;
        }
        default:
            return {};
    }
}

void InspectTexts(MainWindow& window, const std::function<void(const std::string&)>& line) {
    int checked = 0;
    for (const DialogControl& control : window.Controls().All()) {
        std::vector<std::string> texts;
        {
            const Measure measure(control.handle);
            texts = PossibleTexts(control, measure);
            if (texts.empty()) {
                continue;
            }
            texts = {measure.Widest(texts)};
        }
        window.SetText(control.item->id, texts.front());
        RECT shown = {};
        SendMessageW(control.handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
        const LONG width = Measure(control.handle).Width(texts.front());
        if (width > shown.right - shown.left) {
            line("cut " + control.item->name + " " + texts.front() + " " + std::to_string(width) +
                 " > " + std::to_string(shown.right - shown.left));
        }
        window.SetText(control.item->id, "");
        ++checked;
    }
    line("texts checked " + std::to_string(checked));
}

// IAccessible's identifier, here: the import library's IID_IAccessible is oleacc.dll's export
// as a function, so that its address holds jump code rather than the identifier, and every
// object refused it (E_NOINTERFACE).
constexpr IID kIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The name Active Accessibility gives a control's client object, as a screen reader asks.
std::string AccessibleNameOf(HWND control) {
    IAccessible* accessible = nullptr;
    if (const HRESULT result =
            AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                       reinterpret_cast<void**>(&accessible));
        FAILED(result)) {
        char code[32];
        std::snprintf(code, sizeof code, "(no object 0x%08lX)", static_cast<unsigned long>(result));
        return code;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    accessible->Release();
    if (FAILED(result) || name == nullptr) {
        return "(none)";
    }
    const std::string text = Narrow(name);
    SysFreeString(name);
    return text;
}

void InspectNames(MainWindow& window, const std::function<void(const std::string&)>& line) {
    // What a screen reader reads where the platform took the names; under wine, whose
    // annotation service takes none, the names the window handed to it.
    const bool annotated = window.Names().Annotated();
    line(std::string("annotation taken ") + (annotated ? "yes" : "no"));
    int named = 0;
    int readable = 0;
    const std::string* previousGroup = nullptr;
    for (const DialogControl& control : window.Controls().All()) {
        const LayoutItem& item = *control.item;
        const std::string expected = item.AccessibleName();
        const std::string read = AccessibleNameOf(control.handle);
        readable += read == expected ? 1 : 0;
        if (read.starts_with("(no object")) {
            line("unreadable " + std::to_string(control.windowId) + " " + read);
        }
        const std::string got = annotated ? read : Narrow(window.Names().Given(control.handle));
        if (got == expected) {
            ++named;
        } else {
            line("misnamed " + std::to_string(control.windowId) + " '" + got + "' not '" +
                 expected + "'");
        }
        // Focusable controls come first, in Tab order: each group starts with WS_GROUP.
        if (item.kind != ControlKind::GroupBox && item.kind != ControlKind::Label) {
            const bool starts = previousGroup == nullptr || *previousGroup != item.group;
            const bool marked = (GetWindowLongPtrW(control.handle, GWL_STYLE) & WS_GROUP) != 0;
            if (starts != marked) {
                line("group start " + std::to_string(control.windowId) + " " +
                     (marked ? "marked" : "unmarked"));
            }
            previousGroup = &item.group;
        }
    }
    line("names " + std::to_string(named) + " of " +
         std::to_string(window.Controls().All().size()) + ", read back " +
         std::to_string(readable) + ", e.g. '" +
         AccessibleNameOf(window.Controls().All().front().handle) + "'");
}

// Each control that takes the focus, focused as Tab focuses it, is then in view: inside the
// client area above the status line.
void InspectFocusReveal(MainWindow& window, const std::function<void(const std::string&)>& line) {
    RECT status = {};
    GetWindowRect(window.StatusLine(), &status);
    MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&status), 2);
    RECT view = {};
    GetClientRect(window.Handle(), &view);
    view.bottom = status.top;
    int revealed = 0;
    for (const DialogControl& control : window.Controls().All()) {
        // Tab passes over disabled controls (the value displays).
        if ((GetWindowLongPtrW(control.handle, GWL_STYLE) & WS_TABSTOP) == 0 ||
            !IsWindowEnabled(control.handle)) {
            continue;
        }
        SetFocus(control.handle);
        RECT rect = {};
        GetWindowRect(control.handle, &rect);
        MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        if (control.item->kind == ControlKind::DropDownList) {
            rect.bottom = rect.top + 1;  // its window includes the open list
        }
        RECT inside = {};
        IntersectRect(&inside, &rect, &view);
        if (EqualRect(&inside, &rect)) {
            ++revealed;
        } else {
            line("hidden " + control.item->name + " at " + Rect(rect) + " in " + Rect(view));
        }
    }
    line("focus revealed " + std::to_string(revealed));
    SetFocus(window.Controls().All().front().handle);
}

}  // namespace

void InspectWindow(MainWindow& window, const std::function<void(const std::string&)>& line) {
    const HDC screen = GetDC(nullptr);
    line("dpi " + std::to_string(GetDeviceCaps(screen, LOGPIXELSY)));
    ReleaseDC(nullptr, screen);
    RECT frame = {};
    GetWindowRect(window.Handle(), &frame);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    line("frame " + Rect(frame));
    line("work " + Rect(monitor.rcWork));
    // The page's size and the part of the client area that shows it.
    RECT page = {0, 0, kMainWindowSize.width, kMainWindowSize.height};
    MapDialogRect(window.Handle(), &page);
    RECT client = {};
    GetClientRect(window.Handle(), &client);
    RECT status = {};
    GetWindowRect(window.StatusLine(), &status);
    MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&status), 2);
    line("page " + std::to_string(page.right) + " " + std::to_string(page.bottom));
    line("view " + std::to_string(client.right) + " " + std::to_string(status.top));
    line("status " + Rect(status) + " in " + Rect(client));
    InspectTexts(window, line);
    InspectNames(window, line);
    InspectFocusReveal(window, line);
}

}  // namespace t9l53::win32
