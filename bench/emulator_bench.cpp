// Cost of one complete register access through libusb against the emulated adapter, and of
// the same transaction on the in-process bus. Run under the emulator:
//   build/emulator/t9l53-emulate -- build/bench/t9l53_emulator_bench
// "per_transfer" is the time of one pipe transfer (three per access: packet, data, status).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

#include "adapter_usb_client.h"
#include "i2c_bus.h"

namespace {

using t9l53::emu::test::AdapterUsbClient;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTransfersPerAccess = 3;

AdapterUsbClient* Client() {
    static std::optional<AdapterUsbClient> client = [] {
        std::string error;
        auto opened = AdapterUsbClient::Open(error);
        if (!opened) {
            std::fprintf(stderr, "no adapter (run under t9l53-emulate): %s\n", error.c_str());
        }
        return opened;
    }();
    return client ? &*client : nullptr;
}

void PerTransfer(benchmark::State& state) {
    state.counters["per_transfer"] =
        benchmark::Counter(kTransfersPerAccess, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void BM_UsbRegisterWrite(benchmark::State& state) {
    AdapterUsbClient* client = Client();
    if (client == nullptr) {
        state.SkipWithError("no adapter");
        return;
    }
    const Bytes packet = {0x01, 0x00, 0x03, 0x38, 0x1F, 0x30};
    const Bytes data = {0x30, 0x1F, 0x80};
    for (auto _ : state) {
        const auto exchange = client->Run(packet, data);
        if (exchange.status != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    PerTransfer(state);
}
BENCHMARK(BM_UsbRegisterWrite)->UseRealTime();

void BM_UsbRegisterRead(benchmark::State& state) {
    AdapterUsbClient* client = Client();
    if (client == nullptr) {
        state.SkipWithError("no adapter");
        return;
    }
    const Bytes packet = {0x08, 0x00, 0x01, 0x38, 0x1F, 0x31};
    for (auto _ : state) {
        const auto exchange = client->Run(packet, std::nullopt);
        if (exchange.status != 0 || exchange.data.size() != 1) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(exchange.data[0]);
    }
    PerTransfer(state);
}
BENCHMARK(BM_UsbRegisterRead)->UseRealTime();

void BM_BusRegisterRead(benchmark::State& state) {
    t9l53::emu::I2cBus bus;
    const std::uint8_t sub[] = {0x31, 0x1F};
    std::uint8_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bus.WriteRead(0x70, sub, std::span(&value, 1)));
    }
}
BENCHMARK(BM_BusRegisterRead);

}  // namespace

BENCHMARK_MAIN();
