// The control window's behaviour without a toolkit: what every control shows and what a user's
// action does to the camera. It talks only to a ControlView.
//
// Which handlers run when the program sets a control is decided here, once, for every view:
// - a slider set by the program (SetSliderPosition) is drawn at once: its partner edit shows the
//   position and a position other than its row's is written. Only a user's move of the slider or
//   a complete number in its partner edit move it otherwise;
// - during a refresh the draws that would write (a clamped camera value) wait until the refresh
//   has returned to the event loop (ControlView::Post), so that the refresh itself only reads;
// - every slider is drawn once when the window is first shown, after the start-up read;
// - the data field set by the program shows its value in the eight bit boxes, as when typed;
// - texts the program sets into partner and matrix edits run no handler: they show a value the
//   row holds already (or, reloaded from the camera, one that must not be written back);
// - check boxes and lists set by the program run nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adapter_watch.h"
#include "camera.h"
#include "camera_parameter_table.h"
#include "control_catalogue.h"
#include "control_view.h"
#include "file_command_buttons.h"
#include "link_status.h"
#include "maintenance_panel.h"
#include "mode_controls.h"
#include "register_panel.h"

namespace t9l53 {

enum class RefreshMode { Initial = 0, Reload = 1, Quick = 2 };

// A button's layout name: its identifier where it has one.
inline bool IsButton(std::string_view name, int id) {
    return name == std::to_string(id);
}

class ControlPanel : public ControlEvents {
  public:
    // The panel of `camera` shown in `view`; both must outlive it.
    ControlPanel(Camera& camera, ControlView& view);
    ~ControlPanel() override;
    ControlPanel(const ControlPanel&) = delete;
    ControlPanel& operator=(const ControlPanel&) = delete;

    // What the user did (control_panel.cpp routes each to its handler).
    void Initialise() override;
    void Shown() override;
    void SliderMoved(int sliderId, int position) override;
    void EditChanged(int editId, const std::string& text) override;
    void EditLeft(int editId) override;
    void BoxClicked(int boxId, bool checked) override;
    void EntryChosen(int listId, int index) override;
    void ButtonClicked(std::string_view name) override;

    Camera& TheCamera() { return camera_; }
    CameraParameterTable& Table() { return table_; }
    ControlView& View() { return view_; }
    // The link status line's state; the view's line follows it after every change.
    LinkStatus& Status() { return linkStatus_; }
    void ShowLinkStatus();

    // The value-change path (value_path.cpp).
    void ApplyParameter(std::uint32_t id, unsigned newValue);
    void ShowRegisterValue(std::uint8_t registerNumber, std::uint8_t value);
    // The data field shows `value`, and the eight bit boxes with it (as when it is typed).
    void ShowDataField(unsigned value);
    void ShowValueBits(std::uint8_t value);
    // Sets a slider's position from the program and has it drawn (once the window is shown).
    void SetSliderPosition(int sliderId, int position);
    // Draws every bound slider.
    void DrawAllSliders();

    // Refresh from the table (refresh.cpp, info_panel.cpp).
    void RefreshControls(RefreshMode mode);
    void UpdateExposureControls();
    void ShowCameraInfo();
    void ShowSerialNumber();

    // Helpers shared by the handlers. None of these runs a check box's or list's handler.
    void SetDisplay(int displayId, std::uint8_t value);
    void Select(int listId, int index);             // an index past the entries selects none
    void EnableSlider(int sliderId, bool enabled);  // the slider and its partner edit
    // The exposure group's enabled states from the "Automatic" and "Fixed" boxes.
    void ApplyExposureEnabling();
    // The white-balance gains against Speed and Hysteresis, from WB mode "Auto".
    void ApplyWhiteBalanceEnabling();

    // Whether one of the user's actions (or start-up) is under way: a message box or pause of
    // it runs the event loop, and so the view's tasks, in its middle.
    bool InAction() const { return actionDepth_ > 0; }
    class ActionScope {
      public:
        explicit ActionScope(ControlPanel& panel) : panel_(panel) { ++panel_.actionDepth_; }
        ~ActionScope() { --panel_.actionDepth_; }
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

      private:
        ControlPanel& panel_;
    };

    // Holds the view busy for its lifetime (wait cursor, no input, message boxes still answered).
    class Busy {
      public:
        explicit Busy(ControlView& view) : view_(view) { view_.SetBusy(true); }
        ~Busy() { view_.SetBusy(false); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        ControlView& view_;
    };

  private:
    // The slider at `position`: its edit shows it, its rows take it (nothing when equal).
    void DrawSlider(const SliderBinding& binding, int position);
    void PartnerEditChanged(const SliderBinding& binding, const std::string& text);
    // Shows a slider's position in its partner edit; no bus traffic.
    void ShowSliderPosition(const SliderBinding& binding);
    // Shows a matrix edit's row value; no bus traffic.
    void ShowMatrixValue(const MatrixEdit& matrixEdit);
    // The slider's range and position, and for a 9-bit one its edit, from its rows.
    void SetSliderFromRow(const SliderBinding& binding);
    void RefreshAllControls(RefreshMode mode);
    void ShowBitBox(const BitCheckBox& box);
    void SetListEntries(int listId, const std::vector<std::string>& entries);
    // Whether drawing the slider would find a value other than its row's (a clamped value).
    bool DrawWouldChangeRow(const SliderBinding& binding) const;
    // The draws that a refresh put off: they write clamped values once the refresh is over.
    void RunPendingDraws();

    Camera& camera_;
    CameraParameterTable& table_;
    ControlView& view_;
    LinkStatus linkStatus_;
    ModeControls modeControls_;
    RegisterPanel registerPanel_;
    MaintenancePanel maintenancePanel_;
    FileCommandButtons fileCommandButtons_;
    AdapterWatch adapterWatch_;
    std::string echoedCause_;  // the start-up cause written to standard error
    std::string shownStatus_;  // what the view's status line says
    std::unordered_map<int, int> listSizes_;
    bool initialised_ = false;  // Initialise has filled the controls
    bool shown_ = false;        // the sliders have had their first draw
    int actionDepth_ = 0;
    bool refreshing_ = false;  // inside RefreshControls: slider draws wait for the next turn
    std::vector<const SliderBinding*> pendingDraws_;
};

}  // namespace t9l53
