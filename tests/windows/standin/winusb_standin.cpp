// The stand-in winusb.dll: the WinUSB calls busbridge.dll makes, on the adapter whose device
// node the stand-in setupapi.dll lists. Its pipes go to the emulator's adapter firmware and
// camera, which live as long as the process (or until StandInReset): the adapter keeps its
// state across the DLL's opens and closes, as the real one does.
//
// A transfer the firmware does not complete (nothing to read, data it does not take, a stuck
// pipe) fails at once with ERROR_SEM_TIMEOUT, as WinUSB fails it once the pipe's
// PIPE_TRANSFER_TIMEOUT has passed; nobody waits for the time to pass. Without that policy
// WinUSB would wait for ever: the stand-in then ends the process with a message instead.
#include <windows.h>
// windows.h first: the WinUSB header builds on its types.
#include <winusb.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter_firmware.h"
#include "camera_for_state.h"
#include "i2c_bus.h"
#include "standin_control.h"
#include "trace_sink.h"

#define STANDIN_EXPORT extern "C" __declspec(dllexport)

namespace {

namespace emu = t9l53::emu;

constexpr std::array<UCHAR, 4> kPipes = {emu::kCommandPipe, emu::kWritePipe, emu::kReadPipe,
                                         emu::kStatusPipe};
constexpr DWORD kInterfaceMagic = 0x57555342;
// The exit status when the stand-in cannot go on (no time-out set, no state folder).
constexpr int kFailureExitCode = 70;

struct Adapter {
    std::shared_ptr<emu::MemoryTrace> memoryTrace = std::make_shared<emu::MemoryTrace>();
    std::unique_ptr<emu::I2cBus> bus;
    std::unique_ptr<emu::AdapterFirmware> firmware;
    UCHAR stuckPipe = 0;
    std::string calls;
};

// One WinUsb_Initialize: the pipe policies are the handle's.
struct Interface {
    DWORD magic = kInterfaceMagic;
    std::array<ULONG, kPipes.size()> timeoutMs{};  // 0: wait for ever, WinUSB's default
};

std::unique_ptr<Adapter>& TheAdapter() {
    static std::unique_ptr<Adapter> adapter;
    return adapter;
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

void Build(const StandInAdapterOptions& options, emu::CameraModel camera,
           std::shared_ptr<emu::TraceSink> trace) {
    auto adapter = std::make_unique<Adapter>();
    emu::BusOptions bus;
    bus.silent = options.silent != 0;
    for (std::uint32_t i = 0; i < options.nackPrefixCount; ++i) {
        bus.nackPrefixes.push_back({options.nackPrefixes[i][0], options.nackPrefixes[i][1]});
    }
    bus.trace = trace ? std::move(trace) : adapter->memoryTrace;
    adapter->bus = std::make_unique<emu::I2cBus>(bus, std::move(camera));
    adapter->firmware =
        std::make_unique<emu::AdapterFirmware>(*adapter->bus, options.lateStatusCommand);
    adapter->stuckPipe = options.stuckPipe;
    TheAdapter() = std::move(adapter);
}

// The adapter of a program that makes no control calls: its setup from the environment.
Adapter& Current() {
    if (!TheAdapter()) {
        const char* stateDir = std::getenv("T9L53_STANDIN_STATE_DIR");
        const char* tracePath = std::getenv("T9L53_STANDIN_TRACE");
        std::string error;
        std::optional<emu::CameraModel> camera =
            emu::CameraForState(stateDir != nullptr ? stateDir : "", std::nullopt, error);
        std::shared_ptr<emu::TraceSink> trace;
        if (camera && tracePath != nullptr) {
            trace = emu::FileTrace::Open(tracePath, error);
        }
        if (!camera || (tracePath != nullptr && !trace)) {
            std::fprintf(stderr, "winusb stand-in: %s\n", error.c_str());
            std::exit(kFailureExitCode);
        }
        Build(StandInAdapterOptions{}, std::move(*camera), std::move(trace));
    }
    return *TheAdapter();
}

Interface* FromHandle(WINUSB_INTERFACE_HANDLE handle) {
    auto* opened = static_cast<Interface*>(handle);
    return opened != nullptr && opened->magic == kInterfaceMagic ? opened : nullptr;
}

std::optional<std::size_t> PipeIndex(UCHAR pipe) {
    for (std::size_t i = 0; i < kPipes.size(); ++i) {
        if (kPipes[i] == pipe) {
            return i;
        }
    }
    return std::nullopt;
}

BOOL Fail(const std::string& call, DWORD error) {
    Current().calls += call + " failed " + std::to_string(error) + "\n";
    SetLastError(error);
    return FALSE;
}

// A transfer the adapter does not complete, at the end of the pipe's time-out.
BOOL TimedOut(const Interface& opened, std::size_t index, const char* call) {
    const UCHAR pipe = kPipes[index];
    const ULONG timeoutMs = opened.timeoutMs[index];
    if (timeoutMs == 0) {
        std::fprintf(stderr,
                     "winusb stand-in: %s on pipe %02X would wait for ever: no "
                     "PIPE_TRANSFER_TIMEOUT set\n",
                     call, pipe);
        std::fflush(stderr);
        std::exit(kFailureExitCode);
    }
    Adapter& adapter = Current();
    adapter.calls += std::string(call) + " " + Hex(pipe) + " timed out after " +
                     std::to_string(timeoutMs) + "\n";
    if ((pipe & 0x80) != 0) {
        adapter.firmware->HostGaveUp(pipe);
    }
    SetLastError(ERROR_SEM_TIMEOUT);
    return FALSE;
}

// Whether `file` is the adapter's device node (a handle of anything else is no WinUSB device).
bool IsAdapterNode(HANDLE file) {
    char path[MAX_PATH] = {};
    const DWORD length = GetFinalPathNameByHandleA(file, path, MAX_PATH, FILE_NAME_NORMALIZED);
    const std::string expected = standin::AdapterDeviceFile();
    const std::string name = expected.substr(expected.find_last_of('\\') + 1);
    const std::string found(path, length < MAX_PATH ? length : 0);
    return found.size() >= name.size() &&
           _stricmp(found.c_str() + found.size() - name.size(), name.c_str()) == 0;
}

}  // namespace

STANDIN_EXPORT void StandInReset(const StandInAdapterOptions* options) {
    Build(*options, emu::CameraModel(), nullptr);
}

STANDIN_EXPORT const char* StandInTrace() {
    static std::string text;
    text.clear();
    for (const std::string& line : Current().memoryTrace->Lines()) {
        text += line + "\n";
    }
    return text.c_str();
}

STANDIN_EXPORT const char* StandInUsbCalls() {
    static std::string text;
    text = Current().calls;
    return text.c_str();
}

STANDIN_EXPORT uint8_t StandInCameraRegister(uint8_t number) {
    return Current().bus->Camera().Register(number);
}

STANDIN_EXPORT BOOL WINAPI WinUsb_Initialize(HANDLE file, PWINUSB_INTERFACE_HANDLE handle) {
    if (handle == nullptr) {
        return Fail("WinUsb_Initialize", ERROR_INVALID_PARAMETER);
    }
    if (file == nullptr || file == INVALID_HANDLE_VALUE || !IsAdapterNode(file)) {
        return Fail("WinUsb_Initialize", ERROR_INVALID_HANDLE);
    }
    Current().calls += "WinUsb_Initialize\n";
    *handle = new Interface;
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI WinUsb_Free(WINUSB_INTERFACE_HANDLE handle) {
    Interface* opened = FromHandle(handle);
    if (opened == nullptr) {
        return Fail("WinUsb_Free", ERROR_INVALID_HANDLE);
    }
    Current().calls += "WinUsb_Free\n";
    opened->magic = 0;
    delete opened;
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI WinUsb_SetPipePolicy(WINUSB_INTERFACE_HANDLE handle, UCHAR pipe,
                                                ULONG policy, ULONG valueLength, PVOID value) {
    Interface* opened = FromHandle(handle);
    if (opened == nullptr) {
        return Fail("WinUsb_SetPipePolicy", ERROR_INVALID_HANDLE);
    }
    const std::optional<std::size_t> index = PipeIndex(pipe);
    if (!index || value == nullptr) {
        return Fail("WinUsb_SetPipePolicy " + Hex(pipe), ERROR_INVALID_PARAMETER);
    }
    if (policy != PIPE_TRANSFER_TIMEOUT) {
        Current().calls +=
            "WinUsb_SetPipePolicy " + Hex(pipe) + " policy " + std::to_string(policy) + "\n";
        return TRUE;
    }
    // The time-out is a ULONG on both word sizes; any other length is refused.
    if (valueLength != sizeof(ULONG)) {
        return Fail("WinUsb_SetPipePolicy " + Hex(pipe) + " PIPE_TRANSFER_TIMEOUT length " +
                        std::to_string(valueLength),
                    ERROR_INVALID_PARAMETER);
    }
    std::memcpy(&opened->timeoutMs[*index], value, sizeof(ULONG));
    Current().calls += "WinUsb_SetPipePolicy " + Hex(pipe) + " PIPE_TRANSFER_TIMEOUT " +
                       std::to_string(opened->timeoutMs[*index]) + "\n";
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI WinUsb_WritePipe(WINUSB_INTERFACE_HANDLE handle, UCHAR pipe,
                                            PUCHAR buffer, ULONG length, PULONG transferred,
                                            LPOVERLAPPED overlapped) {
    Interface* opened = FromHandle(handle);
    if (opened == nullptr) {
        return Fail("WinUsb_WritePipe", ERROR_INVALID_HANDLE);
    }
    const std::optional<std::size_t> index = PipeIndex(pipe);
    if (!index || (pipe & 0x80) != 0 || buffer == nullptr || transferred == nullptr ||
        overlapped != nullptr) {
        return Fail("WinUsb_WritePipe " + Hex(pipe), ERROR_INVALID_PARAMETER);
    }
    *transferred = 0;
    Adapter& adapter = Current();
    if (pipe == adapter.stuckPipe || !adapter.firmware->HostOut(pipe, {buffer, length})) {
        return TimedOut(*opened, *index, "WinUsb_WritePipe");
    }
    *transferred = length;
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI WinUsb_ReadPipe(WINUSB_INTERFACE_HANDLE handle, UCHAR pipe,
                                           PUCHAR buffer, ULONG length, PULONG transferred,
                                           LPOVERLAPPED overlapped) {
    Interface* opened = FromHandle(handle);
    if (opened == nullptr) {
        return Fail("WinUsb_ReadPipe", ERROR_INVALID_HANDLE);
    }
    const std::optional<std::size_t> index = PipeIndex(pipe);
    if (!index || (pipe & 0x80) == 0 || buffer == nullptr || transferred == nullptr ||
        overlapped != nullptr) {
        return Fail("WinUsb_ReadPipe " + Hex(pipe), ERROR_INVALID_PARAMETER);
    }
    *transferred = 0;
    Adapter& adapter = Current();
    std::optional<std::vector<std::uint8_t>> bytes;
    if (pipe != adapter.stuckPipe) {
        bytes = adapter.firmware->HostIn(pipe, length);
    }
    if (!bytes) {
        return TimedOut(*opened, *index, "WinUsb_ReadPipe");
    }
    std::memcpy(buffer, bytes->data(), bytes->size());
    *transferred = static_cast<ULONG>(bytes->size());
    return TRUE;
}
