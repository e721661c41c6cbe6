#include "camera_fixture.h"

#include <cstdio>

namespace t9l53 {

std::string TraceByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

void CameraTest::SetUp() {
    previousMessages_ =
        SetMessageFunction([this](MessageOwner, const std::string& text, const std::string&) {
            events_.push_back("message " + text);
        });
    previousSleep_ =
        SetSleepFunction([this](unsigned ms) { events_.push_back("sleep " + std::to_string(ms)); });
}

void CameraTest::TearDown() {
    adapter_.reset();
    SetMessageFunction(previousMessages_);
    SetSleepFunction(previousSleep_);
}

void CameraTest::StartCamera(emu::AdapterOptions options) {
    options.bus.trace = trace_;
    std::string error;
    adapter_ = emu::EmulatedAdapter::Start(options, error);
    ASSERT_TRUE(adapter_) << error;
}

void CameraTest::SetCameraRegister(std::uint8_t registerNumber, std::uint8_t value) {
    adapter_->WithBus([&](emu::I2cBus& bus) {
        const std::vector<std::uint8_t> bytes = {0x30, registerNumber, value};
        ASSERT_TRUE(bus.Camera().Write(bytes));
    });
}

}  // namespace t9l53
