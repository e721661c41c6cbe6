// The emulated adapter and camera for the core's sequences, with the sleep and message seams
// recorded in one list of events, in the order they happen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camera.h"
#include "camera_parameter_table.h"
#include "emulated_adapter.h"
#include "seams.h"
#include "trace_sink.h"

namespace t9l53 {

// "%02X", as the bus trace writes a byte.
std::string TraceByte(unsigned value);

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void StartCamera(emu::AdapterOptions options = {});
    // A register set behind the program's back: no trace, no faults.
    void SetCameraRegister(std::uint8_t registerNumber, std::uint8_t value);
    std::vector<std::string> Trace() const { return trace_->Lines(); }

    CameraParameterTable table_;
    Camera camera_{DefaultLinkState(), table_};
    // "sleep N", "message TEXT", and what a test's observer adds.
    std::vector<std::string> events_;
    std::shared_ptr<emu::MemoryTrace> trace_ = std::make_shared<emu::MemoryTrace>();
    std::unique_ptr<emu::EmulatedAdapter> adapter_;

  private:
    MessageFunction previousMessages_;
    SleepFunction previousSleep_;
};

}  // namespace t9l53
