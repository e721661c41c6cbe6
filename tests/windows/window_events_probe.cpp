// The Win32 window with a recording in place of the window core: every event the window reports
// is one line of events.log in the working folder, so that a test driving the window with keys
// and clicks sees exactly which notifications became events. At the start it notes where the
// controls the test clicks stand (client coordinates of their centres). Started with "places",
// it notes where every control with a name stands (before any scrolling) and what
// InspectWindow finds, and ends: the program window is the same view with the same layout, so
// a test finds its controls there. Four buttons run
// checks of the view's side instead of a camera action:
//   "Read" (1107): the setters, each followed by what the controls show, read back with the
//     Win32 API ("shows ..."), and where the status line stands;
//   "Save Registers" (1100): a task posted, then a line as the handler returns;
//   "Write" (1108): busy twice and done once (still busy), the cursor noted, and after a
//     moment a timer ends the busy state: a click, Escape and the close request meanwhile
//     must not arrive;
//   "Reset Registers" (1103): while busy, a pause that must paint the window, then a message
//     box that must take its answer.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "control_catalogue.h"
#include "main_window.h"
#include "seams.h"
#include "wide_text.h"
#include "win32_seams.h"
#include "window_survey.h"

namespace {

using t9l53::win32::MainWindow;

constexpr int kSlider = 1091;  // "Analog Controls" Brightness, with its partner edit
constexpr int kPartnerEdit = 1172;
constexpr int kBox = 1176;
constexpr int kSettersButton = 1107;
constexpr int kPostButton = 1100;
constexpr int kBusyButton = 1108;
constexpr int kBusyMessageButton = 1103;
constexpr UINT kBusyMilliseconds = 4000;

std::string Number(LRESULT value) {
    return std::to_string(static_cast<long long>(value));
}

class RecordingEvents : public t9l53::ControlEvents {
  public:
    RecordingEvents(std::FILE* log, MainWindow& window, bool placesOnly)
        : log_(log), window_(window), placesOnly_(placesOnly) {}

    void Initialise() override {
        if (placesOnly_) {
            for (const t9l53::win32::DialogControl& control : window_.Controls().All()) {
                if (!control.item->name.empty()) {
                    Place(control.item->name, control.handle);
                }
            }
            t9l53::win32::InspectWindow(window_, [this](const std::string& text) { Line(text); });
            PostMessageW(window_.Handle(), WM_COMMAND, IDCANCEL, 0);
            return;
        }
        window_.SetTitle("T9L53 window events");
        window_.SetSliderRange(kSlider, 0, 0xFF);
        window_.SetSliderPosition(kSlider, 0x80);
        window_.SetText(kPartnerEdit, "0x80");  // the program's own text: no change reported
        const std::vector<std::string> entries(t9l53::kShutterTexts.begin(),
                                               t9l53::kShutterTexts.end());
        window_.SetListEntries(t9l53::kShutterList, entries);
        window_.Select(t9l53::kShutterList, 0);
        for (const int id : {kPartnerEdit, kBox, t9l53::kShutterList, kSettersButton, kPostButton,
                             kBusyButton, kBusyMessageButton}) {
            Place(std::to_string(id), window_.Controls().Handle(id));
        }
        const std::string named(t9l53::kSaveRegistersToFileButton);
        Place(named, window_.Controls().Handle(named));
    }
    void Shown() override { Line("shown"); }
    void SliderMoved(int sliderId, int position) override {
        Line("slider " + std::to_string(sliderId) + " " + std::to_string(position));
    }
    void EditChanged(int editId, const std::string& text) override {
        Line("edit " + std::to_string(editId) + " " + text);
    }
    void EditLeft(int editId) override { Line("left " + std::to_string(editId)); }
    void BoxClicked(int boxId, bool checked) override {
        Line("box " + std::to_string(boxId) + " " + (checked ? "1" : "0"));
    }
    void EntryChosen(int listId, int index) override {
        Line("chosen " + std::to_string(listId) + " " + std::to_string(index));
    }
    void ButtonClicked(std::string_view name) override {
        Line("button " + std::string(name));
        if (name == std::to_string(kSettersButton)) {
            CheckSetters();
        } else if (name == std::to_string(kPostButton)) {
            window_.Post([this] { Line("posted"); });
            Line("handler returns");
        } else if (name == std::to_string(kBusyButton)) {
            StartBusy();
        } else if (name == std::to_string(kBusyMessageButton)) {
            window_.SetBusy(true);
            // A pause while busy paints what needs painting.
            InvalidateRect(window_.StatusLine(), nullptr, TRUE);
            t9l53::SleepMs(300);
            const bool painted = GetUpdateRect(window_.StatusLine(), nullptr, FALSE) == FALSE;
            Line(std::string("painted while busy ") + (painted ? "yes" : "no"));
            t9l53::ShowMessage(window_.Owner(), "Answer me", "Busy message");
            window_.SetBusy(false);
            Line("message answered");
        }
    }

    void EndBusy() {
        window_.SetBusy(false);
        Line(std::string("idle ") + (window_.Busy() ? "busy" : "free"));
    }

  private:
    void Place(const std::string& name, HWND control) {
        RECT rect = {};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window_.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        // A drop-down list's window includes its open list; its closed part is one line.
        if (window_.Controls().FromWindowId(GetDlgCtrlID(control))->item->kind ==
            t9l53::ControlKind::DropDownList) {
            rect.bottom = rect.top + static_cast<int>(SendMessageW(control, CB_GETITEMHEIGHT,
                                                                   static_cast<WPARAM>(-1), 0));
        }
        Line("place " + name + " " + std::to_string((rect.left + rect.right) / 2) + " " +
             std::to_string((rect.top + rect.bottom) / 2));
    }

    HWND Handle(int id) const { return window_.Controls().Handle(id); }

    void CheckSetters() {
        window_.SetSliderRange(kSlider, 0, 0x1FF);
        window_.SetSliderPosition(kSlider, 0x40);
        window_.SetText(kPartnerEdit, "0x040");
        window_.SetChecked(kBox, false);
        window_.Select(t9l53::kShutterList, 3);
        window_.SetEnabled(kPartnerEdit, false);
        window_.SetStatusLine("Camera 0x70: answering");
        const HWND slider = Handle(kSlider);
        Line("shows range " + Number(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0)) + " " +
             Number(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)) + " " +
             std::to_string(window_.SliderMaximum(kSlider)));
        Line("shows position " + Number(SendMessageW(slider, TBM_GETPOS, 0, 0)) + " " +
             std::to_string(window_.SliderPosition(kSlider)));
        Line("shows text " + WindowText(Handle(kPartnerEdit)) + " " + window_.Text(kPartnerEdit));
        Line("shows box " + Number(SendMessageW(Handle(kBox), BM_GETCHECK, 0, 0)) + " " +
             (window_.Checked(kBox) ? "1" : "0"));
        Line("shows selection " +
             Number(SendMessageW(Handle(t9l53::kShutterList), CB_GETCURSEL, 0, 0)) + " " +
             std::to_string(window_.Selection(t9l53::kShutterList)));
        Line("shows enabled " + Number(IsWindowEnabled(Handle(kPartnerEdit))) + " " +
             (window_.Enabled(kPartnerEdit) ? "1" : "0") + " " +
             Number(IsWindowEnabled(Handle(kBox))));
        Line("shows status " + WindowText(window_.StatusLine()));
        // A tooltip shown, then taken away.
        window_.SetToolTip(kPartnerEdit, "Read failed: no answer");
        const std::string tip = window_.ToolTip(kPartnerEdit);
        window_.SetToolTip(kPartnerEdit, "");
        Line("shows tooltip " + tip + " / " + window_.ToolTip(kPartnerEdit) + ".");
        // Where the line stands: under the controls (the template's client area), inside the
        // client area, as wide as the controls less a margin either side.
        RECT controls = {0, 0, t9l53::kMainWindowSize.width, t9l53::kMainWindowSize.height};
        MapDialogRect(window_.Handle(), &controls);
        RECT line = {};
        GetWindowRect(window_.StatusLine(), &line);
        MapWindowPoints(nullptr, window_.Handle(), reinterpret_cast<POINT*>(&line), 2);
        RECT client = {};
        GetClientRect(window_.Handle(), &client);
        Line("status place " + std::to_string(controls.bottom) + " " + std::to_string(line.top) +
             " " + std::to_string(line.bottom) + " " + std::to_string(client.bottom) + " " +
             std::to_string(line.left) + " " + std::to_string(line.right) + " " +
             std::to_string(controls.right));
        window_.SetEnabled(kPartnerEdit, true);
    }

    void StartBusy();

    static std::string WindowText(HWND control) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
        return t9l53::win32::Narrow(text);
    }

    void Line(const std::string& text) {
        std::fprintf(log_, "%s\n", text.c_str());
        std::fflush(log_);
    }

    std::FILE* log_;
    MainWindow& window_;
    bool placesOnly_;
};

RecordingEvents* recording = nullptr;

void CALLBACK BusyOver(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    recording->EndBusy();
}

void RecordingEvents::StartBusy() {
    // Nested: two starts and one end leave the window busy after the handler has returned,
    // where the dialog's own message loop takes the input.
    window_.SetBusy(true);
    window_.SetBusy(true);
    window_.SetBusy(false);
    const bool wait = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
    Line(std::string("busy cursor ") + (wait ? "wait" : "other"));
    SetTimer(nullptr, 0, kBusyMilliseconds, BusyOver);
}

}  // namespace

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined.empty() ? "none" : joined;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, 0xFF};
    InitCommonControlsEx(&classes);
    // What the program's start-up check finds before and after this probe's seams (it has no
    // questions or file dialogs of its own).
    const std::string before = Joined(t9l53::win32::SeamsLeftAtDefault());
    t9l53::win32::InstallMessageBoxes();
    std::FILE* log = std::fopen("events.log", "w");
    if (log == nullptr) {
        return 1;
    }
    MainWindow window;
    t9l53::win32::InstallPaintingSleep(window);
    if (std::wstring_view(commandLine) == L"places") {
        std::fprintf(log, "seams at default %s / %s\n", before.c_str(),
                     Joined(t9l53::win32::SeamsLeftAtDefault()).c_str());
    }
    RecordingEvents events(log, window, std::wstring_view(commandLine) == L"places");
    recording = &events;
    window.Run(instance, events);
    std::fclose(log);
    return 0;
}
