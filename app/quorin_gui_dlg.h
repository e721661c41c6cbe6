// The control dialog: one window with every control bound to the camera's registers.
//
// How a slider "draw" is signalled here: the draw handler (SliderDrawn) runs whenever the
// slider's position changes (QSlider::valueChanged: a drag, a key, or an edit setting it; setting
// the current position emits nothing), whenever the program sets a position with SetSliderPosition,
// and once for every slider when the window is first shown. Plain repaints do not run it; they
// would find the cached value anyway and write nothing. During RefreshControls a slider whose
// position differs from its row (a clamped camera value) is drawn one event-loop turn after the
// refresh, so that the refresh itself only reads.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "camera.h"
#include "camera_parameter_table.h"
#include "control_catalogue.h"
#include "link_status.h"
#include "seams.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace t9l53 {

enum class RefreshMode { Initial = 0, Reload = 1, Quick = 2 };

class CquoringuiT9L53Dlg : public QDialog {
  public:
    // The window of `camera`, which must outlive it.
    explicit CquoringuiT9L53Dlg(Camera& camera, QWidget* parent = nullptr);
    ~CquoringuiT9L53Dlg() override;

    // Initialises (connect, probe, read, refresh) and runs the window modally.
    int DoModal();
    // Connects the link, sets the title line, probes and reads the camera, fills the controls.
    // Runs once, before the window is first shown.
    bool OnInitDialog();

    // Controls by identifier ("1091"), or by object name for those without one.
    QWidget* Control(int id) const;
    QWidget* Control(std::string_view objectName) const;
    QSlider* Slider(int id) const;
    QLineEdit* Edit(int id) const;
    QCheckBox* CheckBox(int id) const;
    QComboBox* List(int id) const;
    QPushButton* Button(int id) const;
    QPushButton* Button(std::string_view objectName) const;

    // The owner to pass to ShowMessage for boxes of this window.
    MessageOwner Owner();
    Camera& TheCamera() { return camera_; }
    CameraParameterTable& Table() { return table_; }
    // The link status line's state; the label follows it after every change.
    LinkStatus& Status() { return linkStatus_; }
    void ShowLinkStatus();

    // Value-change path.
    void ApplyParameter(std::uint32_t id, unsigned newValue);
    void ForceCcrMode(unsigned newValue);
    void ShowRegisterValue(std::uint8_t registerNumber, std::uint8_t value);
    void ShowValueBits(std::uint8_t value);
    void SliderDrawn(const SliderBinding& binding);
    void PartnerEditChanged(const SliderBinding& binding);
    // Sets a slider's position from the program and has it redrawn (once the window is shown).
    void SetSliderPosition(int sliderId, int position);
    // Redraws every bound slider.
    void DrawAllSliders();
    // Shows a slider's position in its partner edit; no bus traffic.
    void ShowSliderPosition(const SliderBinding& binding);
    // Shows a matrix edit's row value; no bus traffic.
    void ShowMatrixValue(const MatrixEdit& matrixEdit);

    // Refresh from the table.
    void RefreshControls(RefreshMode mode);
    void UpdateExposureControls();
    void ShowCameraInfo();
    void ShowSerialNumber();

    // Helpers shared by the handlers. None of these runs a check box's or list's handler.
    void SetDisplay(int displayId, std::uint8_t value);
    void SetCheckedQuietly(int checkBoxId, bool checked);
    void SelectQuietly(int listId, int index);
    void EnableSlider(int sliderId, bool enabled);  // the slider and its partner edit
    // The exposure group's enabled states from the "Automatic" and "Fixed" boxes.
    void ApplyExposureEnabling();
    // The white-balance gains against Speed and Hysteresis, from WB mode "Auto".
    void ApplyWhiteBalanceEnabling();

    // While false the nine matrix edits ignore changes of their text: the matrix reload of
    // "WB Toggle" and "Table" fills them without writing anything back.
    bool MatrixEditsArmed() const { return matrixEditsArmed_; }
    // Disarms the matrix edits for its lifetime; the earlier state comes back at its end.
    class MatrixEditsDisarmed {
      public:
        explicit MatrixEditsDisarmed(CquoringuiT9L53Dlg& dialog)
            : dialog_(dialog), wasArmed_(dialog.matrixEditsArmed_) {
            dialog_.matrixEditsArmed_ = false;
        }
        ~MatrixEditsDisarmed() { dialog_.matrixEditsArmed_ = wasArmed_; }
        MatrixEditsDisarmed(const MatrixEditsDisarmed&) = delete;
        MatrixEditsDisarmed& operator=(const MatrixEditsDisarmed&) = delete;

      private:
        CquoringuiT9L53Dlg& dialog_;
        bool wasArmed_;
    };

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CreateControls();
    void ConnectValuePath();
    // The handlers of the mode controls, the register panel, the maintenance commands and the
    // file buttons attach here (command_handlers.cpp).
    void ConnectCommandHandlers();
    void ShowAboutBox();
    // The slider's range and position, and for a 9-bit one its edit, from its rows.
    void SetSliderFromRow(const SliderBinding& binding);
    void RefreshAllControls(RefreshMode mode);
    void ShowBitBox(const BitCheckBox& box);
    // Whether drawing the slider would find a value other than its row's (a clamped value).
    bool DrawWouldChangeRow(const SliderBinding& binding) const;
    // The draws that a refresh put off: they write clamped values once the refresh is over.
    void RunPendingDraws();

    Camera& camera_;
    CameraParameterTable& table_;
    LinkStatus linkStatus_;
    QLabel* statusLine_ = nullptr;
    std::string echoedCause_;  // the start-up cause written to standard error
    std::unordered_map<std::string, QWidget*> controls_;
    bool initialised_ = false;  // OnInitDialog has filled the controls
    bool shown_ = false;        // the sliders have had their first draw
    bool refreshing_ = false;   // inside RefreshControls: slider draws wait for the next turn
    bool matrixEditsArmed_ = true;
    std::vector<const SliderBinding*> pendingDraws_;
};

}  // namespace t9l53
