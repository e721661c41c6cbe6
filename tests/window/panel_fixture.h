// The control panel on the recording view against the emulated adapter and camera: the window's
// behaviour without a toolkit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control_panel.h"
#include "emulated_camera_fixture.h"
#include "recording_view.h"
#include "seams.h"

namespace t9l53::testing {

// The last line of every start-up failure message: what the window does now.
inline constexpr const char* kOpensWithDefaults =
    "The window opens with the program's default values; nothing shown is from the camera.";

class PanelFixture : public EmulatedCameraFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Settings for the maker's dongle, a camera holding `cameraValues` (register, value), and the
    // panel initialised on it (the window not yet shown).
    void OpenPanelOnCamera(emu::AdapterOptions options, const CameraValues& cameraValues);
    // A new view with its panel on the camera, initialised.
    ControlPanel& OpenPanel();
    // The window first on screen: the first draw of every slider, then what it posted.
    void ShowPanel();
    // As OpenPanelOnCamera and ShowPanel, with `prepare` setting registers behind the program's
    // back; forgets what the start-up did (trace, messages, sleeps, file dialogs).
    void OpenWindow(emu::AdapterOptions options = {},
                    const std::function<void(emu::I2cBus&)>& prepare = {});
    void Forget();

    // A register set behind the program's back: no trace, no faults.
    static void SetRegister(emu::I2cBus& bus, std::uint8_t registerNumber, std::uint8_t value);
    // Every row's value in the parameter table.
    static std::vector<std::uint8_t> TableValues();
    // The register panel's eight boxes as a byte (bit k from its box).
    std::uint8_t PanelBits() const;
    std::string Text(int id) const { return view_->Text(id); }
    // The user's choice of an entry in a drop-down list.
    void Choose(int listId, int index) { view_->Choose(listId, index); }
    // Keys `text` into an edit after what it holds, one character at a time.
    void Type(int editId, const std::string& text) { view_->Type(editId, text); }

    std::unique_ptr<RecordingView> view_;
    std::unique_ptr<ControlPanel> panel_;
    std::vector<FileDialogRequest> requests;
    std::optional<std::string> answer;
};

}  // namespace t9l53::testing

namespace t9l53 {
using ShownMessage = testing::CapturedMessage;
}  // namespace t9l53
