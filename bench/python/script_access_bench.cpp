// cam["Brightness"] = v without Python: the core's row write, and the module's camera class
// (name lookup, range check, lock) around the same write. The Python side of the same write is
// brightness_bench.py; the difference between the three is what each layer costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "camera.h"
#include "parameter_reads.h"
#include "script_camera.h"

namespace {

constexpr const char* kBus3 = "dongle = I2CDEV\nbus = 3\n";

void CoreWrite(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "t9l53-script-bench.cfg";
    std::ofstream(path) << kBus3;
    t9l53::Camera camera;
    const t9l53::ConnectResult result = camera.Connect(nullptr, path.c_str());
    std::filesystem::remove(path);
    if (result.outcome != t9l53::ConnectOutcome::Connected) {
        state.SkipWithError(result.message.c_str());
        return;
    }
    std::uint8_t value = 0;
    for (auto _ : state) {
        if (t9l53::WriteParameterRow(camera, t9l53::Brightness, value++) != t9l53::kAccessOk) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

void ScriptCameraWrite(benchmark::State& state) {
    t9l53::script::CameraPlace place;
    place.dongle = "I2CDEV";
    place.bus = "3";
    t9l53::script::ScriptCamera camera(place);
    std::uint8_t value = 0;
    for (auto _ : state) {
        camera.Set("Brightness", value++);
    }
}

BENCHMARK(CoreWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptCameraWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
