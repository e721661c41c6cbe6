// busbridge.dll's WinUSB transport end to end: the real DLL over the stand-in setupapi.dll and
// winusb.dll, which serve the emulator's adapter firmware and camera (standin/). Discovery with
// the record sizes Windows checks, the pipe policies, every transfer kind, a camera that does
// not acknowledge, a pipe that never answers, a status that arrives late, and an adapter pulled
// out and plugged in again. Run with the
// stand-ins beside the program and WINEDLLOVERRIDES="winusb,setupapi=n,b".
#include <windows.h>
// windows.h first: the SetupAPI header builds on its types.
#include <setupapi.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "busbridge.h"
#include "check.h"
#include "init_capture.h"
#include "standin/standin_control.h"
// clang-format off
#include "emulated_cases.inc"
// clang-format on

namespace {

constexpr std::uint8_t kCamera = 0x70;
constexpr DWORD kInterfaceDataSize = sizeof(void*) == 8 ? 32 : 28;
constexpr DWORD kDetailDataSize = sizeof(void*) == 8 ? 8 : 5;

// The stand-ins' control calls, found in the modules the process loaded for busbridge.dll.
struct StandIns {
    StandInSetPresentFunction setPresent;
    StandInSetupCallsFunction setupCalls;
    StandInResetFunction reset;
    StandInTraceFunction trace;
    StandInUsbCallsFunction usbCalls;
    StandInCameraRegisterFunction cameraRegister;
    StandInUnplugFunction unplug;
    StandInReplugFunction replug;
    StandInPlugFunction plug;
    StandInFailTransfersFunction failTransfers;
    decltype(&SetupDiGetClassDevsA) getClassDevs;
    decltype(&SetupDiEnumDeviceInterfaces) enumInterfaces;
    decltype(&SetupDiGetDeviceInterfaceDetailA) getDetail;
    decltype(&SetupDiDestroyDeviceInfoList) destroyList;
};

template <typename Function>
Function Find(const char* module, const char* name) {
    const HMODULE handle = GetModuleHandleA(module);
    return handle == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

StandIns FindStandIns() {
    return {
        Find<StandInSetPresentFunction>("setupapi.dll", "StandInSetPresent"),
        Find<StandInSetupCallsFunction>("setupapi.dll", "StandInSetupCalls"),
        Find<StandInResetFunction>("winusb.dll", "StandInReset"),
        Find<StandInTraceFunction>("winusb.dll", "StandInTrace"),
        Find<StandInUsbCallsFunction>("winusb.dll", "StandInUsbCalls"),
        Find<StandInCameraRegisterFunction>("winusb.dll", "StandInCameraRegister"),
        Find<StandInUnplugFunction>("winusb.dll", "StandInUnplug"),
        Find<StandInReplugFunction>("winusb.dll", "StandInReplug"),
        Find<StandInPlugFunction>("winusb.dll", "StandInPlug"),
        Find<StandInFailTransfersFunction>("winusb.dll", "StandInFailTransfers"),
        Find<decltype(&SetupDiGetClassDevsA)>("setupapi.dll", "SetupDiGetClassDevsA"),
        Find<decltype(&SetupDiEnumDeviceInterfaces)>("setupapi.dll", "SetupDiEnumDeviceInterfaces"),
        Find<decltype(&SetupDiGetDeviceInterfaceDetailA)>("setupapi.dll",
                                                          "SetupDiGetDeviceInterfaceDetailA"),
        Find<decltype(&SetupDiDestroyDeviceInfoList)>("setupapi.dll",
                                                      "SetupDiDestroyDeviceInfoList"),
    };
}

const StandIns* standIns = nullptr;

std::string ErrorStringNow() {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE] = {};
    return ErrorString(0, text);
}

using busbridge_cases::Hex;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A fresh adapter with these faults, and the DLL's handle on it (-1 when it did not open).
std::int32_t OpenFresh(const StandInAdapterOptions& options = {}) {
    standIns->reset(&options);
    const InitRun run = IICInitCapturingOutput();
    CHECK_EQ(run.output + run.errors, "", "nothing printed while the adapter opens");
    if (run.handle >= 0) {
        SetAddress(static_cast<BusBridgeHandle>(run.handle), kCamera);
    }
    return run.handle;
}

// With the adapter unplugged IICInit says why on standard error, once while the same failure
// repeats (the window's start-up probe and each access of an adapter opened per access try
// again); an adapter opened in between makes the next failure worth saying again.
void NoAdapterSaysSoOnce() {
    struct Step {
        bool present;
        bool prints;
        const char* what;
    };
    constexpr Step kSteps[] = {
        {false, true, "unplugged"},
        {false, false, "still unplugged"},
        {true, false, "plugged in"},
        {false, true, "unplugged again"},
    };
    const std::string discovery =
        "SetupDiEnumDeviceInterfaces failed, " + SystemText(ERROR_NO_MORE_ITEMS) + ".\n";
    const StandInAdapterOptions fresh{};
    for (const Step& step : kSteps) {
        standIns->reset(&fresh);
        standIns->setPresent(step.present ? 1 : 0);
        const InitRun run = IICInitCapturingOutput();
        CHECK_EQ(run.handle >= 0 ? 1 : 0, step.present ? 1 : 0, std::string(step.what) + ": opens");
        CHECK_EQ(run.errors, step.prints ? discovery : "",
                 std::string(step.what) + ": discovery message on standard error");
        CHECK_EQ(run.output, "", std::string(step.what) + ": nothing on standard output");
        if (run.handle >= 0) {
            IICClose(static_cast<BusBridgeHandle>(run.handle));
        } else {
            CHECK_EQ(ErrorStringNow(), "USB device not found", std::string(step.what) + ": code");
        }
    }
    standIns->setPresent(1);
}

// The DLL's records carry the sizes SetupAPI wants on this word size, it asks for the detail
// record's size first, and every pipe gets the 2 s time-out before the first transfer.
void OpensTheAdapterWithTheRightSizesAndPolicies() {
    const std::string setupBefore = standIns->setupCalls();
    const std::int32_t handle = OpenFresh();
    CHECK_EQ(handle, 0, "IICInit finds and opens the stand-in adapter");
    const std::string path = standin::AdapterDeviceFile();
    const DWORD required = sizeof(DWORD) + static_cast<DWORD>(path.size()) + 1;
    const std::string interfaceSize = std::to_string(kInterfaceDataSize);
    CHECK_EQ(std::string(standIns->setupCalls()).substr(setupBefore.size()),
             "SetupDiEnumDeviceInterfaces data " + interfaceSize +
                 "\n"
                 "SetupDiGetDeviceInterfaceDetailA data " +
                 interfaceSize +
                 " detail - size 0\n"
                 "SetupDiGetDeviceInterfaceDetailA data " +
                 interfaceSize + " detail " + std::to_string(kDetailDataSize) + " size " +
                 std::to_string(required) + "\n",
             "the SetupAPI calls of discovery");
    IICClose(static_cast<BusBridgeHandle>(handle));
    CHECK_EQ(standIns->usbCalls(),
             "WinUsb_Initialize\n"
             "WinUsb_SetPipePolicy 02 PIPE_TRANSFER_TIMEOUT 2000\n"
             "WinUsb_SetPipePolicy 04 PIPE_TRANSFER_TIMEOUT 2000\n"
             "WinUsb_SetPipePolicy 86 PIPE_TRANSFER_TIMEOUT 2000\n"
             "WinUsb_SetPipePolicy 88 PIPE_TRANSFER_TIMEOUT 2000\n"
             "WinUsb_Free\n",
             "the WinUSB calls of an open and a close");
}

// The stand-in refuses records of the wrong size as SetupAPI does; otherwise the DLL's passing
// discovery above would prove nothing.
void StandInRefusesWrongRecordSizes() {
    const GUID adapterClass = {
        0x080D8566, 0xBF8A, 0x11E0, {0xB2, 0x44, 0x04, 0x4B, 0x80, 0x80, 0x80, 0x03}};
    HDEVINFO list = standIns->getClassDevs(&adapterClass, nullptr, nullptr,
                                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    CHECK_TRUE(list != INVALID_HANDLE_VALUE, "the stand-in's interface list");
    SP_DEVICE_INTERFACE_DATA data{};
    for (const DWORD wrong : {kInterfaceDataSize - 4, kInterfaceDataSize + 4, DWORD{0}}) {
        data.cbSize = wrong;
        SetLastError(0);
        CHECK_EQ(standIns->enumInterfaces(list, nullptr, &adapterClass, 0, &data), FALSE,
                 "interface record of " + std::to_string(wrong) + " bytes");
        CHECK_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER,
                 "error for an interface record of " + std::to_string(wrong) + " bytes");
    }
    data.cbSize = kInterfaceDataSize;
    CHECK_EQ(standIns->enumInterfaces(list, nullptr, &adapterClass, 0, &data), TRUE,
             "interface record of the right size");
    DWORD storage[64] = {};
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage);
    // 5 on 64-bit and 8 on 32-bit are the other word size's value.
    for (const DWORD wrong : {DWORD{sizeof(void*) == 8 ? 5u : 8u}, DWORD{6}, DWORD{0}}) {
        detail->cbSize = wrong;
        SetLastError(0);
        CHECK_EQ(standIns->getDetail(list, &data, detail, sizeof storage, nullptr, nullptr), FALSE,
                 "detail record with size field " + std::to_string(wrong));
        CHECK_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER,
                 "error for a detail record with size field " + std::to_string(wrong));
    }
    detail->cbSize = kDetailDataSize;
    CHECK_EQ(standIns->getDetail(list, &data, detail, sizeof storage, nullptr, nullptr), TRUE,
             "detail record of the right size");
    CHECK_EQ(std::string(detail->DevicePath), standin::AdapterDeviceFile(), "the device path");
    standIns->destroyList(list);
}

void EveryTransferKind() {
    for (const auto& c : busbridge_cases::kTransferCases) {
        const std::int32_t handle = OpenFresh();
        CHECK_EQ(handle, 0, std::string(c.name) + ": IICInit");
        std::uint8_t read[busbridge_cases::kReadBufferSize] = {};
        CHECK_EQ(c.call(static_cast<BusBridgeHandle>(handle), read), 0,
                 std::string(c.name) + ": status");
        CHECK_EQ(IICError(0), 0, std::string(c.name) + ": IICError");
        if (*c.readBack != '\0') {
            CHECK_EQ(Hex(read, sizeof read), c.readBack, std::string(c.name) + ": bytes read");
        }
        CHECK_EQ(standIns->trace(), c.trace, std::string(c.name) + ": bus trace");
        IICClose(static_cast<BusBridgeHandle>(handle));
    }
}

void WrittenRegisterReadBack() {
    const std::int32_t handle = OpenFresh();
    const auto h = static_cast<BusBridgeHandle>(handle);
    std::uint8_t value = 0x5A;
    CHECK_EQ(SendSub(h, 2, 0x3001, &value, 1, 0), 0, "register write");
    CHECK_EQ(standIns->cameraRegister(0x01), 0x5A, "the camera's register after the write");
    std::uint8_t readBack = 0;
    CHECK_EQ(ReceiveSub(h, 2, 0x3101, &readBack, 1, 0), 0, "register read");
    CHECK_EQ(readBack, 0x5A, "the register read back");
    IICClose(h);
}

void BusScanFindsTheCameraOnly() {
    const std::int32_t handle = OpenFresh();
    const auto h = static_cast<BusBridgeHandle>(handle);
    std::uint8_t found = 0;
    CHECK_EQ(BusScan(h, &found), 0, "BusScan");
    CHECK_EQ(found, 1, "devices found");
    std::uint8_t address = 0;
    CHECK_EQ(GetDeviceAddress(h, 0, &address), 0, "first address found");
    CHECK_EQ(address, 0x70, "the camera's address");
    const std::string trace = standIns->trace();
    CHECK_TRUE(Contains(trace, "W 6E NACK\nW 70\nW 72 NACK\n"), "the scan's probes: " + trace);
    IICClose(h);
}

// The camera does not acknowledge: status 5, and the handle stays usable.
void NotAcknowledgedGivesStatus5() {
    StandInAdapterOptions silent{};
    silent.silent = 1;
    const auto h = static_cast<BusBridgeHandle>(OpenFresh(silent));
    std::uint8_t value = 0x5A;
    CHECK_EQ(SendSub(h, 2, 0x3001, &value, 1, 0), 5, "write to a silent camera");
    CHECK_EQ(IICError(h), 1, "IICError after the write");
    CHECK_EQ(ErrorStringNow(), "TIME OUT: Acknowledge Receiver, IC does not respond",
             "text of status 5");
    CHECK_EQ(ReceiveSub(h, 2, 0x3101, &value, 1, 0), 5, "read from a silent camera");
    CHECK_EQ(standIns->trace(), "W 70 30 01 5A NACK\nR 70 31 01 : NACK\n", "silent camera trace");
    IICClose(h);
}

// Each stuck pipe fails its step at the end of the time-out the DLL set on it: the stand-in
// notes the policy in force when the transfer gave up (2000 ms), so nobody waits 2 s here.
void StuckPipesTimeOut() {
    for (const auto& c : busbridge_cases::kStuckPipes) {
        StandInAdapterOptions stuck{};
        stuck.stuckPipe = c.pipe;
        const auto h = static_cast<BusBridgeHandle>(OpenFresh(stuck));
        CHECK_EQ(busbridge_cases::StuckPipeStep(h, c.write), c.status,
                 std::string(c.name) + ": status");
        CHECK_EQ(IICError(h), 1, std::string(c.name) + ": IICError");
        char pipe[4];
        std::snprintf(pipe, sizeof pipe, "%02X", c.pipe);
        const std::string gaveUp =
            std::string((c.pipe & 0x80) != 0 ? "WinUsb_ReadPipe " : "WinUsb_WritePipe ") + pipe +
            " timed out after 2000\n";
        const std::string calls = standIns->usbCalls();
        CHECK_TRUE(Contains(calls, gaveUp), std::string(c.name) + ": " + calls);
        IICClose(h);
    }
}

// The status of the first command arrives only after the DLL gave up on it; the next access
// (a new handle, as the control program makes it) must get its own status and data. The DLL
// shortens the pipe time-out for collecting the late bytes and sets it back afterwards.
void LateStatusIsNotTakenForTheNextOne() {
    for (const bool afterWrite : {true, false}) {
        const char* name = afterWrite ? "late status after a write" : "late status after a read";
        const std::uint8_t nack[][2] = {{0x30, 0x01}, {0x31, 0x0A}};
        StandInAdapterOptions late{};
        late.lateStatusCommand = 1;
        late.nackPrefixes = nack;
        late.nackPrefixCount = 2;
        auto h = static_cast<BusBridgeHandle>(OpenFresh(late));
        std::uint8_t value = 0x5A;
        const BusBridgeStatus first = afterWrite ? SendSub(h, 2, 0x3001, &value, 1, 0)
                                                 : ReceiveSub(h, 2, 0x310A, &value, 1, 0);
        CHECK_EQ(first, 13, std::string(name) + ": the access that gave up");
        IICClose(h);

        h = static_cast<BusBridgeHandle>(IICInitCapturingOutput().handle);
        SetAddress(h, kCamera);
        std::uint8_t read = 0;
        CHECK_EQ(ReceiveSub(h, 2, 0x310C, &read, 1, 0), 0, std::string(name) + ": next read");
        CHECK_EQ(read, 0x0C, std::string(name) + ": the camera's value, not the late byte");
        value = 0x77;
        CHECK_EQ(SendSub(h, 2, 0x3002, &value, 1, 0), 0, std::string(name) + ": next write");
        CHECK_EQ(ReceiveSub(h, 2, 0x310A, &read, 1, 0), 5, std::string(name) + ": refused read");
        IICClose(h);

        const std::string failed = afterWrite ? "W 70 30 01 5A NACK\n" : "R 70 31 0A : NACK\n";
        CHECK_EQ(standIns->trace(), failed + "R 70 31 0C : 0C\nW 70 30 02 77\nR 70 31 0A : NACK\n",
                 std::string(name) + ": trace");
        const std::string calls = standIns->usbCalls();
        CHECK_TRUE(Contains(calls,
                            "WinUsb_SetPipePolicy 86 PIPE_TRANSFER_TIMEOUT 100\n"
                            "WinUsb_ReadPipe 86 timed out after 100\n"
                            "WinUsb_SetPipePolicy 86 PIPE_TRANSFER_TIMEOUT 2000\n"),
                   std::string(name) + ": late bytes collected within 100 ms: " + calls);
    }
}

void VersionsOfTheLibrary() {
    const auto h = static_cast<BusBridgeHandle>(OpenFresh());
    std::uint16_t fixed[3] = {};
    std::uint16_t driver[3] = {};
    CHECK_EQ(GetVersions(h, fixed, driver), 0, "GetVersions");
    CHECK_EQ(Hex(reinterpret_cast<const std::uint8_t*>(fixed), sizeof fixed), " 03 00 00 00 01 00",
             "the library's version");
    IICClose(h);
}

// What WinUSB reports for a transfer on a device that went away: the first two always mean it,
// the others only when the device list no longer has it.
constexpr DWORD kUnplugErrors[] = {ERROR_DEVICE_NOT_CONNECTED, 433 /* ERROR_NO_SUCH_DEVICE */,
                                   ERROR_GEN_FAILURE, ERROR_BAD_COMMAND, ERROR_FILE_NOT_FOUND};

std::string Named(const char* what, DWORD error) {
    return std::string(what) + " (error " + std::to_string(error) + ")";
}

// After a pull IICInit looks through SetupAPI and says once that nothing is there; plugged in
// again the adapter is a new device path, found and opened, and the camera answers.
void FoundAgainAfterReplug(const std::string& name) {
    const std::string discovery =
        "SetupDiEnumDeviceInterfaces failed, " + SystemText(ERROR_NO_MORE_ITEMS) + ".\n";
    for (const bool first : {true, false}) {
        const InitRun run = IICInitCapturingOutput();
        CHECK_EQ(run.handle, -1, name + ": IICInit while pulled out");
        CHECK_EQ(ErrorStringNow(), "USB device not found", name + ": code while pulled out");
        CHECK_EQ(run.errors, first ? discovery : "", name + ": the discovery line, said once");
    }
    standIns->replug();
    CHECK_EQ(standIns->plug(), 2, name + ": plugged in again as a new device");
    const InitRun run = IICInitCapturingOutput();
    CHECK_EQ(run.handle, 0, name + ": IICInit after the replug");
    CHECK_EQ(run.output + run.errors, "", name + ": nothing printed when found again");
    const auto h = static_cast<BusBridgeHandle>(run.handle);
    SetAddress(h, kCamera);
    std::uint8_t value = 0x33;
    CHECK_EQ(SendSub(h, 2, 0x3003, &value, 1, 0), 0, name + ": a write after the replug");
    CHECK_EQ(standIns->cameraRegister(0x03), 0x33, name + ": the camera took it");
    IICClose(h);
}

// Pulled out between two accesses: the next transfer gives code 25 with its text, the dead
// WinUSB handle and device file are released at once (Windows removes a device only when its
// last handle is closed), and nothing more touches them.
void UnplugWhileIdle() {
    for (const DWORD error : kUnplugErrors) {
        const std::string name = Named("pulled out while idle", error);
        const auto h = static_cast<BusBridgeHandle>(OpenFresh());
        std::uint8_t value = 0x5A;
        CHECK_EQ(SendSub(h, 2, 0x3001, &value, 1, 0), 0, name + ": the write before");
        standIns->unplug(error, 0);
        const std::string callsBefore = standIns->usbCalls();
        CHECK_EQ(SendSub(h, 2, 0x3002, &value, 1, 0), 25, name + ": the write after");
        CHECK_EQ(ErrorStringNow(), "USB device unplugged", name + ": its text");
        CHECK_EQ(std::string(standIns->usbCalls()).substr(callsBefore.size()),
                 "WinUsb_WritePipe 02 failed " + std::to_string(error) + "\nWinUsb_Free\n",
                 name + ": the failed command packet, then the handle released");
        const std::string released = standIns->usbCalls();
        CHECK_EQ(ReceiveSub(h, 2, 0x3101, &value, 1, 0), 25, name + ": a read on the same handle");
        IICClose(h);
        CHECK_EQ(standIns->usbCalls(), released,
                 name + ": no call on the dead handle, no 2nd free");
        CHECK_EQ(standIns->trace(), "W 70 30 01 5A\n", name + ": only the write before on the bus");
        FoundAgainAfterReplug(name);
    }
}

// Pulled out in the middle of a transaction (its command packet taken, then its data or its
// status lost): code 25 at once, never the step's own code, never a wait.
void UnplugDuringATransfer() {
    struct Case {
        const char* name;
        bool write;
        std::uint32_t transfersServed;
    };
    constexpr Case kCases[] = {
        {"pulled out before a write's data", true, 1},
        {"pulled out before a write's status", true, 2},
        {"pulled out before a read's data", false, 1},
        {"pulled out before a read's status", false, 2},
    };
    for (const Case& c : kCases) {
        const auto h = static_cast<BusBridgeHandle>(OpenFresh());
        standIns->unplug(ERROR_DEVICE_NOT_CONNECTED, c.transfersServed);
        std::uint8_t value = 0x44;
        const BusBridgeStatus status =
            c.write ? SendSub(h, 2, 0x3004, &value, 1, 0) : ReceiveSub(h, 2, 0x3104, &value, 1, 0);
        CHECK_EQ(status, 25, std::string(c.name) + ": status");
        CHECK_EQ(standIns->plug(), 0, std::string(c.name) + ": the adapter is out");
        CHECK_TRUE(Contains(standIns->usbCalls(), "WinUsb_Free\n"),
                   std::string(c.name) + ": the dead handle released");
        IICClose(h);
        FoundAgainAfterReplug(c.name);
    }
}

// The same errors from an adapter that is still listed (a stalled pipe gives ERROR_GEN_FAILURE
// too) are failed steps, not a pull: the step's code, the handle kept until IICClose, and the
// next access works.
void FailuresOfAPresentAdapterAreNoUnplug() {
    for (const DWORD error : {ERROR_GEN_FAILURE, ERROR_BAD_COMMAND, ERROR_FILE_NOT_FOUND}) {
        const std::string name = Named("a failed transfer, adapter still there", error);
        const auto h = static_cast<BusBridgeHandle>(OpenFresh());
        standIns->failTransfers(error);
        std::uint8_t value = 0x66;
        CHECK_EQ(SendSub(h, 2, 0x3006, &value, 1, 0), 11, name + ": the command step's code");
        CHECK_TRUE(!Contains(standIns->usbCalls(), "WinUsb_Free"), name + ": handle kept");
        standIns->failTransfers(0);
        CHECK_EQ(SendSub(h, 2, 0x3006, &value, 1, 0), 0, name + ": the next write on the handle");
        IICClose(h);
        CHECK_EQ(standIns->cameraRegister(0x06), 0x66, name + ": the camera took it");
    }
}

}  // namespace

int main() {
    const StandIns found = FindStandIns();
    const bool complete = found.setPresent && found.setupCalls && found.reset && found.trace &&
                          found.usbCalls && found.cameraRegister && found.unplug && found.replug &&
                          found.plug && found.failTransfers && found.getClassDevs &&
                          found.enumInterfaces && found.getDetail && found.destroyList;
    CHECK_TRUE(complete,
               "the stand-in setupapi.dll and winusb.dll replace wine's own (WINEDLLOVERRIDES)");
    if (!complete) {
        return check::Summary();
    }
    standIns = &found;
    NoAdapterSaysSoOnce();
    OpensTheAdapterWithTheRightSizesAndPolicies();
    StandInRefusesWrongRecordSizes();
    EveryTransferKind();
    WrittenRegisterReadBack();
    BusScanFindsTheCameraOnly();
    NotAcknowledgedGivesStatus5();
    StuckPipesTimeOut();
    LateStatusIsNotTakenForTheNextOne();
    VersionsOfTheLibrary();
    UnplugWhileIdle();
    UnplugDuringATransfer();
    FailuresOfAPresentAdapterAreNoUnplug();
    return check::Summary();
}
