// The checked reading of an EEPROM dump file written by the program, from a file in a temporary
// folder and from its bytes in memory, and the formatting of that text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "dump_check.h"
#include "dump_format.h"
#include "register_dump_file.h"

namespace {

using namespace t9l53;

EepromImage SampleImage() {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8));
    }
    return image;
}

std::tm SampleTime() {
    std::tm time{};
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 18;
    return time;
}

void ReadCheckedEepromFile(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "t9l53-dump-file-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "camera.rgf").string();
    DumpFile file;
    if (CreateDumpFile(path, file) != FileCause::None ||
        WriteEepromDump(file, SampleImage(), SampleTime()) != FileCause::None) {
        state.SkipWithError("cannot write the dump file");
        return;
    }
    for (auto _ : state) {
        EepromImage image{};
        DumpCheckResult check;
        const FileCause cause = ReadCheckedDumpFile(path, image, check);
        if (cause != FileCause::None || !check.Accepted()) {
            state.SkipWithError("the dump file was not read as a dump");
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ReadCheckedEepromFile);

void ReadCheckedEepromText(benchmark::State& state) {
    const std::string text = FormatEepromDump("/tmp/camera.rgf", SampleImage(), SampleTime());
    for (auto _ : state) {
        EepromImage image{};
        DumpCheckResult check;
        ReadCheckedDumpText(text, image, check);
        benchmark::DoNotOptimize(image);
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(ReadCheckedEepromText);

void FormatEepromText(benchmark::State& state) {
    const EepromImage image = SampleImage();
    for (auto _ : state) {
        std::string text = FormatEepromDump("/tmp/camera.rgf", image, SampleTime());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatEepromText);

}  // namespace

BENCHMARK_MAIN();
