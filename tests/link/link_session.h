// A connection step in a test: a settings file in a temporary folder, captured messages, a
// fresh link state for the test, and the control functions of a fake adapter
// library loaded by the same bare name the link uses.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "camera_link.h"
#include "link_state.h"

namespace t9l53::testing {

class LinkSession : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshLink();
        previousMessages_ = SetMessageFunction(
            [this](MessageOwner, const std::string& text, const std::string& caption) {
                messages.push_back(caption + ": " + text);
            });
        char pattern[] = "/tmp/t9l53-link-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        SetMessageFunction(previousMessages_);
        link_.reset();
        std::filesystem::remove_all(folder_);
        if (fake_ != nullptr) {
            dlclose(fake_);
        }
    }

    // Starts over with a link state as at program start, the test's own.
    void FreshLink() { link_.emplace(); }
    LinkState& Link() { return link_->State(); }

    int Connect(const std::string& settings) {
        const auto path = folder_ / "settings.cfg";
        std::ofstream(path) << settings;
        return ConnectLinkWithSettings(nullptr, path.c_str());
    }

    // Configures the fake library (its list variable, a camera that answers or not) and loads it.
    void UseFake(const char* bareName, const char* listVariable, const char* list, bool silent) {
        setenv(listVariable, list, 1);
        setenv("T9L53_FAKE_SILENT", silent ? "1" : "0", 1);
        UseFake(bareName);
    }
    // Loads the fake library under its bare name (through LD_LIBRARY_PATH, as the link does)
    // and gives it a fresh camera; it stays loaded while the test runs.
    void UseFake(const char* bareName) {
        fake_ = dlopen(bareName, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fake_, nullptr) << dlerror();
        trace_ = reinterpret_cast<const char* (*)()>(dlsym(fake_, "FakeAdapterTrace"));
        calls_ = reinterpret_cast<const char* (*)()>(dlsym(fake_, "FakeAdapterCalls"));
        auto reset = reinterpret_cast<void (*)()>(dlsym(fake_, "FakeAdapterReset"));
        ASSERT_TRUE(trace_ != nullptr && calls_ != nullptr && reset != nullptr);
        reset();
    }
    // One of the loaded fake library's own control functions.
    template <typename Function>
    Function* FakeControl(const char* name) const {
        auto* function = reinterpret_cast<Function*>(dlsym(fake_, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    std::vector<std::string> Trace() const { return Lines(trace_()); }
    std::vector<std::string> Calls() const { return Lines(calls_()); }
    // The calls from index `first` on.
    std::vector<std::string> CallsFrom(std::size_t first) const {
        const auto all = Calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }

    std::vector<std::string> messages;

  private:
    static std::vector<std::string> Lines(const char* text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::optional<ScopedLinkState> link_;
    std::filesystem::path folder_;
    MessageFunction previousMessages_;
    void* fake_ = nullptr;
    const char* (*trace_)() = nullptr;
    const char* (*calls_)() = nullptr;
};

inline const std::string kConnectionFailed = "message: Could not connect to I2C Dongle!";

// No access reaches the camera: each fails and leaves its output as it was.
inline void ExpectEveryAccessFails() {
    std::uint8_t value = 0x21;
    SerialNumber serial;
    serial.fill(0xEE);
    EepromChunk chunk;
    chunk.fill(0xCC);
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0xFF, 1), kAccessFailed);
    EXPECT_EQ(ReadSerialNumber(serial), kAccessFailed);
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, chunk), kAccessFailed);
    EXPECT_EQ(WriteEepromPage(0xA0, 0x10, chunk), kAccessFailed);
    EXPECT_EQ(value, 0x21);
    EXPECT_EQ(serial[0], 0xEE);
    EXPECT_EQ(serial[15], 0xEE);
    EXPECT_EQ(chunk[0], 0xCC);
    EXPECT_EQ(chunk[15], 0xCC);
}

}  // namespace t9l53::testing
