// What one camera access costs on each adapter kind, every kind against the emulated camera:
// the maker's dongle through the bridge library and libusb (served in this process through
// umockdev), the i2capi32 and FT4222 kinds through the fake libraries loaded by name, and a
// Linux I2C bus through i2c-dev ioctls on the emulated /dev/i2c-3 (umockdev as well).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "camera_link.h"
#include "emulated_adapter.h"
#include "emulated_i2c_dev.h"
#include "link_state.h"

namespace {

using namespace t9l53;

// Connects `link` with these settings lines; false (and the reason in `state`) on failure.
bool ConnectWith(benchmark::State& state, LinkState& link, const std::string& settings) {
    const auto path = std::filesystem::temp_directory_path() / "t9l53-link-bench.cfg";
    std::ofstream(path) << settings;
    const MessageFunction previous =
        SetMessageFunction([](MessageOwner, const std::string&, const std::string&) {});
    const ConnectResult result = link.Connect(nullptr, path.c_str());
    SetMessageFunction(previous);
    std::filesystem::remove(path);
    if (result.outcome != ConnectOutcome::Connected) {
        state.SkipWithError(result.message.c_str());
        return false;
    }
    return true;
}

enum class Access { ReadRegister, WriteRegister, ReadEepromChunk };

void RunAccesses(benchmark::State& state, Access access) {
    std::uint8_t value = 0x40;
    EepromChunk chunk{};
    for (auto _ : state) {
        AccessStatus status = kAccessOk;
        switch (access) {
            case Access::ReadRegister:
                status = ReadCameraRegister(0x01, value);
                break;
            case Access::WriteRegister:
                status = WriteCameraRegister(0x01, value);
                break;
            case Access::ReadEepromChunk:
                status = ReadEepromPage(0xA0, 0x10, chunk);
                break;
        }
        if (status != kAccessOk) {
            state.SkipWithError("access failed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    CloseLink();
}

void KindAccess(benchmark::State& state, const char* settings, Access access) {
    ScopedLinkState link;
    if (ConnectWith(state, link.State(), settings)) {
        RunAccesses(state, access);
    }
}

constexpr const char* kMakersDongle = "dongle = I2CKESTRONEL\n";
constexpr const char* kI2cBird = "dongle = I2CBIRD\n";
constexpr const char* kFt4222Once = "dongle = I2CFT4222\ndebug = 0\n";
constexpr const char* kFt4222PerAccess = "dongle = I2CFT4222\ndebug = 1\n";

// umockdev shows one testbed at a time (through UMOCKDEV_DIR): the bus gets its own while these
// run, and the USB adapter's is shown again afterwards.
void LinuxBusAccess(benchmark::State& state, Access access) {
    const char* adapterDir = std::getenv("UMOCKDEV_DIR");
    const std::string previous = adapterDir != nullptr ? adapterDir : "";
    {
        std::string error;
        auto bus = t9l53::emu::EmulatedI2cDev::Start({}, error);
        ScopedLinkState link;
        if (!bus) {
            state.SkipWithError(error.c_str());
        } else if (ConnectWith(state, link.State(), "dongle = I2CDEV\nbus = 3\n")) {
            RunAccesses(state, access);
        }
    }
    if (!previous.empty()) {
        setenv("UMOCKDEV_DIR", previous.c_str(), 1);
    }
}

#define KIND_BENCHMARKS(label, settings)                                                    \
    BENCHMARK_CAPTURE(KindAccess, label##_read_register, settings, Access::ReadRegister);   \
    BENCHMARK_CAPTURE(KindAccess, label##_write_register, settings, Access::WriteRegister); \
    BENCHMARK_CAPTURE(KindAccess, label##_read_eeprom16, settings, Access::ReadEepromChunk)

KIND_BENCHMARKS(kind0_bridge_usb, kMakersDongle);
KIND_BENCHMARKS(kind1_i2capi32, kI2cBird);
KIND_BENCHMARKS(kind2_ft4222_debug0, kFt4222Once);
KIND_BENCHMARKS(kind2_ft4222_debug1, kFt4222PerAccess);
BENCHMARK_CAPTURE(LinuxBusAccess, kind4_i2cdev_read_register, Access::ReadRegister);
BENCHMARK_CAPTURE(LinuxBusAccess, kind4_i2cdev_write_register, Access::WriteRegister);
BENCHMARK_CAPTURE(LinuxBusAccess, kind4_i2cdev_read_eeprom16, Access::ReadEepromChunk);

}  // namespace

int main(int argc, char** argv) {
    // The fake libraries keep neither trace nor call log, so memory stays flat.
    setenv("T9L53_FAKE_QUIET", "1", 1);
    std::string error;
    auto adapter = t9l53::emu::EmulatedAdapter::Start({}, error);
    if (!adapter) {
        std::fprintf(stderr, "no emulated adapter: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
