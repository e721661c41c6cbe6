// A control dialog (the Qt view with its panel) against the emulated adapter and camera.
#pragma once

#include <QString>
#include <memory>

#include "control_panel.h"
#include "emulated_camera_fixture.h"
#include "quorin_gui_dlg.h"

class QLineEdit;

namespace t9l53::testing {

class DialogFixture : public EmulatedCameraFixture {
  protected:
    void TearDown() override;

    // Settings for the maker's dongle, a camera holding `cameraValues` (register, value), and
    // the dialog initialised on it.
    void OpenDialogOnCamera(emu::AdapterOptions options, const CameraValues& cameraValues);
    // Constructs the dialog with its panel and runs the panel's initialisation (the window is
    // not shown).
    CquoringuiT9L53Dlg& OpenDialog();
    // Shows the window and lets it settle (first draw of every slider).
    void ShowDialog();

    // Types as a user does: selects the edit's text, then keys in `text` character by character.
    static void TypeInto(QLineEdit* edit, const QString& text);

    std::unique_ptr<CquoringuiT9L53Dlg> dialog_;
    std::unique_ptr<ControlPanel> panel_;  // destroyed after the dialog, which reports to it
};

}  // namespace t9l53::testing
