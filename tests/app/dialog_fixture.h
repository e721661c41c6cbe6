// A control dialog against the emulated adapter and camera: a scratch working folder for
// settings.cfg, captured message boxes, sleeps that only count, and the camera's bus trace.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emulated_adapter.h"
#include "link_state.h"
#include "quorin_gui_dlg.h"
#include "trace_sink.h"

class QLineEdit;

namespace t9l53::testing {

struct CapturedMessage {
    std::string text;
    std::string caption;
    bool operator==(const CapturedMessage&) const = default;
};

class DialogFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Settings for the maker's dongle at the camera's default address.
    void WriteSettings(const std::string& contents = "dongle = I2CKESTRONEL\n");
    // Starts the emulated adapter; faults and the rest in `options` (the trace is added).
    void StartCamera(emu::AdapterOptions options = {});
    // Writes camera registers directly on the bus, then forgets those trace lines.
    void SetCameraRegister(std::uint8_t number, std::uint8_t value);
    // Settings for the maker's dongle, a camera holding `cameraValues` (register, value), and
    // the dialog initialised on it.
    using CameraValues = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
    void OpenDialogOnCamera(emu::AdapterOptions options, const CameraValues& cameraValues);
    // Constructs the dialog and runs its initialisation (the window is not shown).
    CquoringuiT9L53Dlg& OpenDialog();
    // Shows the window and lets it settle (first draw of every slider).
    void ShowDialog();

    std::vector<std::string> Trace() const;
    void ClearTrace();
    std::vector<std::string> Writes() const;  // the "W ..." lines only

    // Types as a user does: selects the edit's text, then keys in `text` character by character.
    static void TypeInto(QLineEdit* edit, const QString& text);

    std::vector<CapturedMessage> messages_;
    std::vector<unsigned> sleeps_;
    // The program's camera over the test's own link state; made with the first dialog.
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<CquoringuiT9L53Dlg> dialog_;
    std::unique_ptr<emu::EmulatedAdapter> adapter_;
    std::shared_ptr<emu::MemoryTrace> trace_;
    std::filesystem::path workDir_;

  private:
    std::optional<ScopedLinkState> link_;  // the test's own, fresh
    std::filesystem::path previousDir_;
};

}  // namespace t9l53::testing
