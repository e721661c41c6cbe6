// The panel's start-up and the routing of what the user did to the handler of the control.
#include "control_panel.h"

#include "camera_link.h"
#include "camera_startup.h"
#include "link_state.h"
#include "parameter_reads.h"
#include "settings_location.h"
#include "startup_messages.h"

namespace t9l53 {

ControlPanel::ControlPanel(Camera& camera, ControlView& view)
    : camera_(camera),
      table_(camera.Table()),
      view_(view),
      linkStatus_(table_),
      modeControls_(*this),
      registerPanel_(*this),
      maintenancePanel_(*this),
      fileCommandButtons_(*this),
      adapterWatch_(*this) {}

ControlPanel::~ControlPanel() {
    camera_.Link().SetAccessObserver(nullptr);
}

void ControlPanel::Initialise() {
    const ActionScope action(*this);
    // Every access the window makes reaches the status line; the line itself reads nothing.
    camera_.Link().SetAccessObserver(
        [this](const CameraTransfer& transfer, AccessStatus status, const AccessCause& cause) {
            linkStatus_.AccessDone(transfer, status, cause, camera_.Settings());
            ShowLinkStatus();
            adapterWatch_.AccessDone(status, cause);
        });
    const std::string settingsPath = SettingsPathToRead();
    camera_.Link().SetConnectionConsequence(kOpensWithDefaults);
    if (const ConnectResult connected = camera_.Connect(view_.Owner(), settingsPath.c_str());
        !connected.cause.empty()) {
        EchoCauseOnce(connected.cause, echoedCause_);
        linkStatus_.ConnectionFailed(connected.cause);
        ShowLinkStatus();
        adapterWatch_.ConnectionFailed(camera_.Link().LastCause());
    }
    view_.SetTitle(FormatTitleLine(camera_.Settings(), settingsPath));

    std::uint8_t probeValue = 0;
    if (WaitForCamera(camera_, probeValue) != kAccessOk) {
        const std::string cause = camera_.Link().LastCauseText();
        EchoCauseOnce(cause, echoedCause_);
        ShowMessage(view_.Owner(), CameraNotAccessedText(cause), "ERROR");
    } else {
        table_.Store(FirmwareMajor, probeValue);
        if (const TableRead read = ReadAllParameters(camera_); !read.Succeeded()) {
            const std::string cause = camera_.Link().LastCauseText();
            EchoCauseOnce(cause, echoedCause_);
            linkStatus_.TableReadStopped(read.failedRow->registerNumber);
            ShowLinkStatus();
            ShowMessage(view_.Owner(),
                        RegistersNotReadText(table_, read.failedRow->registerNumber, cause, true),
                        "ERROR");
        }
    }
    RefreshControls(RefreshMode::Initial);
    initialised_ = true;
}

void ControlPanel::Shown() {
    const ActionScope action(*this);
    // The first draw of every slider: equal positions write nothing, clamped ones are written.
    // Before the start-up refresh the sliders hold no camera value, so they are not drawn then.
    if (!shown_ && initialised_) {
        shown_ = true;
        DrawAllSliders();
    }
}

void ControlPanel::ShowLinkStatus() {
    // Every access ends here: a line that says the same again is not set again.
    if (linkStatus_.Text() != shownStatus_) {
        shownStatus_ = linkStatus_.Text();
        view_.SetStatusLine(shownStatus_);
    }
}

void ControlPanel::SliderMoved(int sliderId, int position) {
    const ActionScope action(*this);
    const SliderBinding* binding = FindSliderBinding(sliderId);
    if (binding != nullptr && binding->sliderId == sliderId) {
        DrawSlider(*binding, position);
    }
}

void ControlPanel::EditChanged(int editId, const std::string& text) {
    const ActionScope action(*this);
    if (const SliderBinding* binding = FindSliderBinding(editId);
        binding != nullptr && binding->editId == editId) {
        PartnerEditChanged(*binding, text);
    } else if (!modeControls_.EditChanged(editId, text)) {
        registerPanel_.EditChanged(editId, text);
    }
}

void ControlPanel::EditLeft(int editId) {
    const ActionScope action(*this);
    // An edit left with text that did not become its value (an entry cut short, a malformed
    // number, a value clamped away) shows the value again: a partner edit its slider's, a matrix
    // edit its row's.
    if (const SliderBinding* binding = FindSliderBinding(editId);
        binding != nullptr && binding->editId == editId) {
        ShowSliderPosition(*binding);
        return;
    }
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        if (matrixEdit.id == editId) {
            ShowMatrixValue(matrixEdit);
        }
    }
}

void ControlPanel::BoxClicked(int boxId, bool checked) {
    const ActionScope action(*this);
    if (!modeControls_.BoxClicked(boxId, checked)) {
        registerPanel_.BoxClicked(boxId, checked);
    }
}

void ControlPanel::EntryChosen(int listId, int index) {
    const ActionScope action(*this);
    if (!modeControls_.EntryChosen(listId, index)) {
        maintenancePanel_.EntryChosen(listId, index);
    }
}

void ControlPanel::ButtonClicked(std::string_view name) {
    const ActionScope action(*this);
    if (!modeControls_.ButtonClicked(name) && !registerPanel_.ButtonClicked(name) &&
        !maintenancePanel_.ButtonClicked(name)) {
        fileCommandButtons_.ButtonClicked(name);
    }
}

}  // namespace t9l53
