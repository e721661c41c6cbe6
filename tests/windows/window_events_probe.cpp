// The Win32 window with a recording in place of the camera: every user action the window passes
// on is one line of events.log in the working folder, so that a test driving the window with
// keys and clicks sees exactly which notifications became actions. At the start it notes where
// the controls the test clicks stand (client coordinates of their centres).
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "control_catalogue.h"
#include "main_window.h"

namespace {

using t9l53::win32::MainWindow;

constexpr int kSlider = 1091;  // "Analog Controls" Brightness, with its partner edit
constexpr int kPartnerEdit = 1172;
constexpr int kBox = 1176;

class RecordingEvents : public t9l53::win32::WindowEvents {
  public:
    explicit RecordingEvents(std::FILE* log) : log_(log) {}

    void Initialise(MainWindow& window) override {
        window_ = &window;
        window.SetTitle("T9L53 window events");
        window.SetSliderRange(kSlider, 0xFF);
        window.SetSliderPosition(kSlider, 0x80);
        window.SetText(kPartnerEdit, "0x80");  // the program's own text: no change reported
        window.SetListEntries(t9l53::kShutterList, t9l53::kShutterTexts);
        window.Select(t9l53::kShutterList, 0);
        for (const int id : {kPartnerEdit, kBox, t9l53::kShutterList}) {
            const HWND control = window.Controls().Handle(id);
            RECT rect = {};
            GetWindowRect(control, &rect);
            MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&rect), 2);
            // A drop-down list's window includes its open list; its closed part is one line.
            const int bottom =
                id == t9l53::kShutterList
                    ? rect.top + static_cast<int>(SendMessageW(control, CB_GETITEMHEIGHT,
                                                               static_cast<WPARAM>(-1), 0))
                    : rect.bottom;
            Line("place " + std::to_string(id) + " " +
                 std::to_string((rect.left + rect.right) / 2) + " " +
                 std::to_string((rect.top + bottom) / 2));
        }
    }
    void SliderMoved(int sliderId, int position) override {
        Line("slider " + std::to_string(sliderId) + " " + std::to_string(position));
    }
    void EditChanged(int editId) override {
        Line("edit " + std::to_string(editId) + " " + window_->Text(editId));
    }
    void EditLeft(int editId) override { Line("left " + std::to_string(editId)); }
    void BoxClicked(int boxId) override {
        Line("box " + std::to_string(boxId) + " " + (window_->Checked(boxId) ? "1" : "0"));
    }
    void EntryChosen(int listId, int index) override {
        Line("chosen " + std::to_string(listId) + " " + std::to_string(index));
    }
    void ButtonClicked(const t9l53::LayoutItem& button) override { Line("button " + button.name); }

    void Line(const std::string& text) {
        std::fprintf(log_, "%s\n", text.c_str());
        std::fflush(log_);
    }

  private:
    std::FILE* log_;
    MainWindow* window_ = nullptr;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, 0xFF};
    InitCommonControlsEx(&classes);
    std::FILE* log = std::fopen("events.log", "w");
    if (log == nullptr) {
        return 1;
    }
    RecordingEvents events(log);
    MainWindow window(events);
    window.Run(instance);
    std::fclose(log);
    return 0;
}
