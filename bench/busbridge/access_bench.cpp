// The control program's camera access (open the adapter, set the address, one one-byte register
// transfer, close) through the bridge, beside the same work done by hand with libusb, both
// against the emulated adapter in this process.
//
// Paired/* runs one bridge access and one raw access per iteration, in alternating order, and
// reports each one's mean wall time and their ratio: on a loaded machine both then meet the same
// conditions. The phase benchmarks show where an access spends its time.
//
// Run under umockdev's preload:
//   cmake/with-umockdev-preload.sh build/bench/busbridge/busbridge_access_bench
#include <benchmark/benchmark.h>
#include <libusb.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "busbridge.h"
#include "emulated_adapter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kCamera = 0x70;
constexpr std::uint16_t kContrastWrite = 0x3001;
constexpr std::uint16_t kContrastRead = 0x3101;
constexpr std::uint16_t kVendor = 0x1209;
constexpr std::uint16_t kProduct = 0x0001;
constexpr int kInterface = 0;
constexpr unsigned kTimeoutMs = 2000;

// ---- Through the bridge ------------------------------------------------------------------

bool BridgeTransfer(BusBridgeHandle handle, bool write, std::uint8_t& value) {
    const BusBridgeStatus status = write ? SendSub(handle, 2, kContrastWrite, &value, 1, 0)
                                         : ReceiveSub(handle, 2, kContrastRead, &value, 1, 0);
    return status == 0;
}

bool BridgeAccess(bool write, std::uint8_t& value) {
    const std::int32_t opened = IICInit(kCamera, 100, 1000);
    if (opened < 0) {
        return false;
    }
    const auto handle = static_cast<BusBridgeHandle>(opened);
    SetAddress(handle, kCamera);
    const bool ok = BridgeTransfer(handle, write, value);
    IICClose(handle);
    return ok;
}

// ---- By hand with libusb -----------------------------------------------------------------

libusb_context* RawContext() {
    static libusb_context* context = [] {
        libusb_context* made = nullptr;
        return libusb_init(&made) == 0 ? made : nullptr;
    }();
    return context;
}

// Finds the adapter by its identifiers; the caller unreferences it.
libusb_device* RawFind() {
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(RawContext(), &list);
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < count && found == nullptr; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) == 0 &&
            descriptor.idVendor == kVendor && descriptor.idProduct == kProduct) {
            found = libusb_ref_device(list[i]);
        }
    }
    if (count >= 0) {
        libusb_free_device_list(list, 1);
    }
    return found;
}

libusb_device_handle* RawOpen(libusb_device* device) {
    libusb_device_handle* handle = nullptr;
    if (device == nullptr || libusb_open(device, &handle) != 0) {
        return nullptr;
    }
    libusb_set_auto_detach_kernel_driver(handle, 1);
    if (libusb_claim_interface(handle, kInterface) != 0) {
        libusb_close(handle);
        return nullptr;
    }
    return handle;
}

void RawClose(libusb_device_handle* handle) {
    libusb_release_interface(handle, kInterface);
    libusb_close(handle);
}

// Command packet, data phase, status: a one-byte write at a two-byte sub-address, or a read.
bool RawTransfer(libusb_device_handle* handle, bool write, std::uint8_t& value) {
    const std::uint16_t sub = write ? kContrastWrite : kContrastRead;
    const std::uint8_t length = write ? 3 : 1;
    std::uint8_t header[6] = {static_cast<std::uint8_t>(write ? 1 : 8),
                              0,
                              length,
                              kCamera >> 1,
                              static_cast<std::uint8_t>(sub & 0xFF),
                              static_cast<std::uint8_t>(sub >> 8)};
    int moved = 0;
    if (libusb_bulk_transfer(handle, 0x02, header, 6, &moved, kTimeoutMs) != 0 || moved != 6) {
        return false;
    }
    if (write) {
        std::uint8_t data[3] = {static_cast<std::uint8_t>(sub >> 8),
                                static_cast<std::uint8_t>(sub & 0xFF), value};
        if (libusb_bulk_transfer(handle, 0x04, data, 3, &moved, kTimeoutMs) != 0 || moved != 3) {
            return false;
        }
    } else if (libusb_bulk_transfer(handle, 0x86, &value, 1, &moved, kTimeoutMs) != 0 ||
               moved != 1) {
        return false;
    }
    std::uint8_t status = 0xFF;
    return libusb_bulk_transfer(handle, 0x88, &status, 1, &moved, kTimeoutMs) == 0 && moved == 1 &&
           status == 0;
}

bool RawAccess(bool write, std::uint8_t& value) {
    libusb_device* device = RawFind();
    libusb_device_handle* handle = RawOpen(device);
    if (device != nullptr) {
        libusb_unref_device(device);
    }
    if (handle == nullptr) {
        return false;
    }
    const bool ok = RawTransfer(handle, write, value);
    RawClose(handle);
    return ok;
}

// ---- Benchmarks --------------------------------------------------------------------------

double Microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void Paired(benchmark::State& state, bool write) {
    std::uint8_t value = 0x40;
    Clock::duration bridge{};
    Clock::duration raw{};
    bool bridgeFirst = true;
    for (auto _ : state) {
        bool ok = true;
        for (int turn = 0; turn < 2; ++turn) {
            const bool runBridge = (turn == 0) == bridgeFirst;
            const Clock::time_point start = Clock::now();
            ok = ok && (runBridge ? BridgeAccess(write, value) : RawAccess(write, value));
            (runBridge ? bridge : raw) += Clock::now() - start;
        }
        bridgeFirst = !bridgeFirst;
        if (!ok) {
            state.SkipWithError("an access failed");
            break;
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["bridge_us"] = Microseconds(bridge) / iterations;
    state.counters["raw_us"] = Microseconds(raw) / iterations;
    state.counters["ratio"] = Microseconds(bridge) / Microseconds(raw);
}

void Single(benchmark::State& state, bool (*access)(bool, std::uint8_t&), bool write) {
    std::uint8_t value = 0x40;
    for (auto _ : state) {
        if (!access(write, value)) {
            state.SkipWithError("the access failed");
            break;
        }
    }
}

// Discovery, open and claim, release and close, without a transfer.
void BM_BridgeOpenClose(benchmark::State& state) {
    for (auto _ : state) {
        const std::int32_t handle = IICInit(kCamera, 100, 1000);
        if (handle < 0) {
            state.SkipWithError("IICInit failed");
            break;
        }
        IICClose(static_cast<BusBridgeHandle>(handle));
    }
}

void BM_RawDiscovery(benchmark::State& state) {
    for (auto _ : state) {
        libusb_device* device = RawFind();
        if (device == nullptr) {
            state.SkipWithError("no adapter");
            break;
        }
        libusb_unref_device(device);
    }
}

void BM_RawOpenClaimClose(benchmark::State& state) {
    libusb_device* device = RawFind();
    for (auto _ : state) {
        libusb_device_handle* handle = RawOpen(device);
        if (handle == nullptr) {
            state.SkipWithError("raw open failed");
            break;
        }
        RawClose(handle);
    }
    if (device != nullptr) {
        libusb_unref_device(device);
    }
}

// The three pipe transfers of one access on an adapter that stays open.
void BM_BridgeTransferOnly(benchmark::State& state) {
    const std::int32_t handle = IICInit(kCamera, 100, 1000);
    std::uint8_t value = 0x40;
    for (auto _ : state) {
        if (handle < 0 || !BridgeTransfer(static_cast<BusBridgeHandle>(handle), true, value)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    IICClose(static_cast<BusBridgeHandle>(handle));
}

void BM_RawTransferOnly(benchmark::State& state) {
    libusb_device* device = RawFind();
    libusb_device_handle* handle = RawOpen(device);
    if (device != nullptr) {
        libusb_unref_device(device);
    }
    std::uint8_t value = 0x40;
    for (auto _ : state) {
        if (handle == nullptr || !RawTransfer(handle, true, value)) {
            state.SkipWithError("raw transfer failed");
            break;
        }
    }
    if (handle != nullptr) {
        RawClose(handle);
    }
}

BENCHMARK_CAPTURE(Paired, write, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Paired, read, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Single, bridge_write, BridgeAccess, true)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Single, raw_write, RawAccess, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BridgeOpenClose)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawDiscovery)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawOpenClaimClose)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BridgeTransferOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawTransferOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto adapter = t9l53::emu::EmulatedAdapter::Start({}, error);
    if (!adapter) {
        std::fprintf(stderr, "cannot start the emulated adapter: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
