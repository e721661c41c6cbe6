// A test against the emulated adapter and camera, with no window toolkit: a scratch working
// folder for settings.cfg, captured message boxes, sleeps that only count, the program's camera
// over the test's own link state, and the camera's bus trace.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "camera.h"
#include "emulated_adapter.h"
#include "link_state.h"
#include "trace_sink.h"

namespace t9l53::testing {

struct CapturedMessage {
    std::string text;
    std::string caption;
    bool operator==(const CapturedMessage&) const = default;
};

class EmulatedCameraFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Settings for the maker's dongle at the camera's default address.
    void WriteSettings(const std::string& contents = "dongle = I2CKESTRONEL\n");
    // Starts the emulated adapter; faults and the rest in `options` (the trace is added).
    void StartCamera(emu::AdapterOptions options = {});
    // Writes camera registers directly on the bus, then forgets those trace lines.
    void SetCameraRegister(std::uint8_t number, std::uint8_t value);
    using CameraValues = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
    // Settings for the maker's dongle and a camera holding `cameraValues` (register, value).
    void StartCameraWith(emu::AdapterOptions options, const CameraValues& cameraValues);
    // The program's camera, made on first use.
    Camera& TheCamera();

    std::vector<std::string> Trace() const;
    void ClearTrace();
    std::vector<std::string> Writes() const;  // the "W ..." lines only

    // Where a device node of the emulated transport (DeviceNode(), Node()) is in the testbed.
    static std::filesystem::path TestbedPath(const std::string& node);
    // A cable pull at a transaction ends on the cable's thread: waits (a few milliseconds at
    // most) until the node has gone, so that a replug after it is not pulled again.
    static void AwaitPull(const std::string& node);

    std::vector<CapturedMessage> messages_;
    std::vector<unsigned> sleeps_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<emu::EmulatedAdapter> adapter_;
    std::shared_ptr<emu::MemoryTrace> trace_;
    std::filesystem::path workDir_;

  private:
    std::optional<ScopedLinkState> link_;  // the test's own, fresh
    std::filesystem::path previousDir_;
};

}  // namespace t9l53::testing
