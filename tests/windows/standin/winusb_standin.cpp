// The stand-in winusb.dll: the WinUSB calls busbridge.dll makes, on the adapter whose device
// node the stand-in setupapi.dll lists. Its pipes go to the emulator's adapter firmware and
// camera, which live as long as the process (or until StandInReset): the adapter keeps its
// state across the DLL's opens and closes, as the real one does.
//
// A transfer the firmware does not complete (nothing to read, data it does not take, a stuck
// pipe) fails at once with ERROR_SEM_TIMEOUT, as WinUSB fails it once the pipe's
// PIPE_TRANSFER_TIMEOUT has passed; nobody waits for the time to pass. Without that policy
// WinUSB would wait for ever: the stand-in then ends the process with a message instead.
//
// The adapter can be pulled out and plugged in again (standin_control.h): the handles of the
// plug that went fail every call with the pull's Windows error, as WinUSB's do after a surprise
// removal, and the next plug has fresh firmware in front of the same camera.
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
    uint32_t plug = 1;      // 0 while pulled out
    uint32_t lastPlug = 1;  // the plug number the next replug follows
    DWORD pullError = ERROR_DEVICE_NOT_CONNECTED;
    std::optional<uint64_t> transfersBeforePull;
    DWORD transferError = 0;
    std::string cableFile;  // T9L53_STANDIN_CABLE
    std::string cableSeen;  // its contents when last acted on
};

// One WinUsb_Initialize: the pipe policies are the handle's, and so is the plug it was opened on.
struct Interface {
    DWORD magic = kInterfaceMagic;
    std::array<ULONG, kPipes.size()> timeoutMs{};  // 0: wait for ever, WinUSB's default
    uint32_t plug = 0;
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
        Adapter& adapter = *TheAdapter();
        const char* unplugAt = std::getenv("T9L53_STANDIN_UNPLUG_AT");
        if (unplugAt != nullptr && std::atoll(unplugAt) > 0) {
            adapter.transfersBeforePull = std::atoll(unplugAt) - 1;
        }
        const char* cable = std::getenv("T9L53_STANDIN_CABLE");
        adapter.cableFile = cable != nullptr ? cable : "";
    }
    return *TheAdapter();
}

void Pull(Adapter& adapter, DWORD error) {
    adapter.plug = 0;
    adapter.pullError = error;
    adapter.transfersBeforePull.reset();
    adapter.calls += "pulled out (" + std::to_string(error) + ")\n";
}

void PlugIn(Adapter& adapter) {
    adapter.plug = ++adapter.lastPlug;
    adapter.firmware = std::make_unique<emu::AdapterFirmware>(*adapter.bus, 0);
    adapter.calls += "plugged in as " + std::to_string(adapter.plug) + "\n";
}

// The adapter after what the cable file says, when that changed since the last look.
Adapter& Plugged() {
    Adapter& adapter = Current();
    if (adapter.cableFile.empty()) {
        return adapter;
    }
    std::string text;
    if (std::FILE* file = std::fopen(adapter.cableFile.c_str(), "rb")) {
        char buffer[64] = {};
        text.assign(buffer, std::fread(buffer, 1, sizeof buffer - 1, file));
        std::fclose(file);
    }
    if (text == adapter.cableSeen) {
        return adapter;
    }
    adapter.cableSeen = text;
    if (text.rfind("out", 0) == 0 && adapter.plug != 0) {
        const unsigned long error = std::strtoul(text.c_str() + 3, nullptr, 10);
        Pull(adapter, error != 0 ? error : ERROR_DEVICE_NOT_CONNECTED);
    } else if (text.rfind("in", 0) == 0 && adapter.plug == 0) {
        PlugIn(adapter);
    }
    return adapter;
}

Interface* FromHandle(WINUSB_INTERFACE_HANDLE handle) {
    auto* opened = static_cast<Interface*>(handle);
    return opened != nullptr && opened->magic == kInterfaceMagic ? opened : nullptr;
}

// Whether `opened` belongs to a plug that has gone (its calls then fail with the pull's error).
bool Gone(const Interface& opened) {
    return opened.plug != Plugged().plug;
}

// Counts a pipe transfer against a pull planned for a later one; true when the adapter is out.
bool PulledBefore(const Interface& opened) {
    Adapter& adapter = Plugged();
    if (adapter.transfersBeforePull) {
        if (*adapter.transfersBeforePull == 0) {
            Pull(adapter, adapter.pullError);
        } else {
            --*adapter.transfersBeforePull;
        }
    }
    return Gone(opened);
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

// Whether `file` is the device node of the adapter plugged in now (a handle of anything else is
// no WinUSB device).
bool IsAdapterNode(HANDLE file) {
    const uint32_t plug = Plugged().plug;
    if (plug == 0) {
        return false;
    }
    char path[MAX_PATH] = {};
    const DWORD length = GetFinalPathNameByHandleA(file, path, MAX_PATH, FILE_NAME_NORMALIZED);
    const std::string expected = standin::AdapterDeviceFile(plug);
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

STANDIN_EXPORT void StandInUnplug(uint32_t error, uint32_t afterTransfers) {
    Adapter& adapter = Current();
    adapter.pullError = error;
    if (afterTransfers == 0) {
        Pull(adapter, error);
    } else {
        adapter.transfersBeforePull = afterTransfers;
    }
}

STANDIN_EXPORT void StandInReplug() {
    PlugIn(Current());
}

STANDIN_EXPORT uint32_t StandInPlug() {
    return Plugged().plug;
}

STANDIN_EXPORT void StandInFailTransfers(uint32_t error) {
    Current().transferError = error;
}

STANDIN_EXPORT BOOL WINAPI WinUsb_Initialize(HANDLE file, PWINUSB_INTERFACE_HANDLE handle) {
    if (handle == nullptr) {
        return Fail("WinUsb_Initialize", ERROR_INVALID_PARAMETER);
    }
    if (file == nullptr || file == INVALID_HANDLE_VALUE || !IsAdapterNode(file)) {
        return Fail("WinUsb_Initialize", ERROR_INVALID_HANDLE);
    }
    Current().calls += "WinUsb_Initialize\n";
    auto* opened = new Interface;
    opened->plug = Current().plug;
    *handle = opened;
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI WinUsb_Free(WINUSB_INTERFACE_HANDLE handle) {
    Interface* opened = FromHandle(handle);
    if (opened == nullptr) {
        return Fail("WinUsb_Free", ERROR_INVALID_HANDLE);
    }
    // Freeing the handle of a device that went away succeeds, as it must for the device to go.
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
    if (Gone(*opened)) {
        return Fail("WinUsb_SetPipePolicy " + Hex(pipe), Current().pullError);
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
    if (PulledBefore(*opened)) {
        return Fail("WinUsb_WritePipe " + Hex(pipe), adapter.pullError);
    }
    if (adapter.transferError != 0) {
        return Fail("WinUsb_WritePipe " + Hex(pipe), adapter.transferError);
    }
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
    if (PulledBefore(*opened)) {
        return Fail("WinUsb_ReadPipe " + Hex(pipe), adapter.pullError);
    }
    if (adapter.transferError != 0) {
        return Fail("WinUsb_ReadPipe " + Hex(pipe), adapter.transferError);
    }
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
