#include "emulated_camera_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "camera_link.h"
#include "camera_parameter_table.h"
#include "seams.h"

namespace t9l53::testing {

void EmulatedCameraFixture::SetUp() {
    previousDir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "t9l53-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDir_ = pattern;
    std::filesystem::current_path(workDir_);
    link_.emplace();
    TheParameterTable().Reset();
    SetMessageFunction([this](MessageOwner, const std::string& text, const std::string& caption) {
        messages_.push_back({text, caption});
    });
    SetSleepFunction([this](unsigned ms) { sleeps_.push_back(ms); });
    trace_ = std::make_shared<emu::MemoryTrace>();
}

void EmulatedCameraFixture::TearDown() {
    camera_.reset();
    CloseLink();
    adapter_.reset();
    SetMessageFunction({});
    SetSleepFunction({});
    link_.reset();
    std::filesystem::current_path(previousDir_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void EmulatedCameraFixture::WriteSettings(const std::string& contents) {
    std::ofstream(workDir_ / "settings.cfg") << contents;
}

void EmulatedCameraFixture::StartCamera(emu::AdapterOptions options) {
    options.bus.trace = trace_;
    std::string error;
    adapter_ = emu::EmulatedAdapter::Start(options, error);
    ASSERT_TRUE(adapter_) << error;
}

void EmulatedCameraFixture::SetCameraRegister(std::uint8_t number, std::uint8_t value) {
    adapter_->WithBus([&](emu::I2cBus& bus) {
        const std::uint8_t bytes[] = {0x30, number, value};
        bus.Write(emu::kDefaultCameraAddress, bytes);
    });
    ClearTrace();
}

void EmulatedCameraFixture::StartCameraWith(emu::AdapterOptions options,
                                            const CameraValues& cameraValues) {
    WriteSettings();
    StartCamera(std::move(options));
    for (const auto& [number, value] : cameraValues) {
        SetCameraRegister(number, value);
    }
}

Camera& EmulatedCameraFixture::TheCamera() {
    if (!camera_) {
        camera_ = std::make_unique<Camera>(DefaultLinkState(), TheParameterTable());
    }
    return *camera_;
}

std::vector<std::string> EmulatedCameraFixture::Trace() const {
    return trace_->Lines();
}

void EmulatedCameraFixture::ClearTrace() {
    trace_->Clear();
}

std::vector<std::string> EmulatedCameraFixture::Writes() const {
    std::vector<std::string> writes;
    for (const std::string& line : Trace()) {
        if (line.starts_with("W ")) {
            writes.push_back(line);
        }
    }
    return writes;
}

std::filesystem::path EmulatedCameraFixture::TestbedPath(const std::string& node) {
    const char* testbed = std::getenv("UMOCKDEV_DIR");
    return std::string(testbed != nullptr ? testbed : "/nonexistent") + node;
}

void EmulatedCameraFixture::AwaitPull(const std::string& node) {
    const std::filesystem::path path = TestbedPath(node);
    for (int tries = 0; tries < 5000 && std::filesystem::exists(path); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(std::filesystem::exists(path)) << path;
}

}  // namespace t9l53::testing
