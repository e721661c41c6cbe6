// The stand-in winusb.dll and setupapi.dll: the control calls a test program finds with
// GetProcAddress in the loaded modules, and what the two share.
//
// wine's WinUsb_Initialize is a stub and wine knows no USB device behind a device interface,
// so the two DLLs take the place of wine's own (WINEDLLOVERRIDES="winusb,setupapi=n,b") in the
// process under test: setupapi.dll lists one adapter interface whose device path is a file in
// the temporary folder (it plays the device node the DLL opens with CreateFileA), and
// winusb.dll serves the four pipes from the emulator's adapter firmware and camera.
//
// Without control calls (t9l53ctl.exe, the window) they take their setup from the environment:
//   T9L53_STANDIN_STATE_DIR  the camera's state folder (kept between runs); unset: factory,
//                            in memory
//   T9L53_STANDIN_TRACE      file that gets one line per bus transaction
//   T9L53_STANDIN_UNPLUG_AT  N: the N-th pipe transfer of the process finds the adapter pulled
//                            out (ERROR_DEVICE_NOT_CONNECTED)
//   T9L53_STANDIN_CABLE      a file another program writes to pull the cable ("out", or "out"
//                            and a Windows error number for the calls to fail with) and to plug
//                            it in again ("in"); read at every call, acted on when it changes
//
// A pulled adapter is gone from the device list, and every call on a handle opened before fails
// with the Windows error of the pull; plugged in again it is a new device (a new device path)
// with fresh firmware and the same camera.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// setupapi.dll
// Whether the adapter is plugged in (it is, at the start).
typedef void (*StandInSetPresentFunction)(int present);
// The size fields SetupAPI was handed, one call a line, e.g.
// "SetupDiGetDeviceInterfaceDetailA data 32 detail 8 size 76".
typedef const char* (*StandInSetupCallsFunction)(void);

// winusb.dll
struct StandInAdapterOptions {
    int silent;                  // the camera acknowledges nothing
    uint8_t stuckPipe;           // a pipe whose transfers never complete; 0 for none
    uint64_t lateStatusCommand;  // as the emulator's adapter option; 0 for none
    // The camera does not acknowledge transactions whose written bytes begin with one of
    // these two-byte prefixes.
    const uint8_t (*nackPrefixes)[2];
    uint32_t nackPrefixCount;
};
// A new adapter and factory camera with these faults; empty trace and call log.
typedef void (*StandInResetFunction)(const struct StandInAdapterOptions* options);
// The bus trace so far, one transaction a line; valid until the next call.
typedef const char* (*StandInTraceFunction)(void);
// The WinUSB calls so far that set something or failed, one a line, e.g.
// "WinUsb_SetPipePolicy 88 PIPE_TRANSFER_TIMEOUT 2000", "WinUsb_ReadPipe 88 timed out after
// 2000"; valid until the next call.
typedef const char* (*StandInUsbCallsFunction)(void);
typedef uint8_t (*StandInCameraRegisterFunction)(uint8_t number);
// Pulls the adapter out once `afterTransfers` more pipe transfers have been served (0: now);
// calls on handles opened before then fail with `error`.
typedef void (*StandInUnplugFunction)(uint32_t error, uint32_t afterTransfers);
// Plugs the adapter in again: the next plug number, a new device path.
typedef void (*StandInReplugFunction)(void);
// The adapter's plug number (1 at the start, one more for each replug); 0 while it is out.
typedef uint32_t (*StandInPlugFunction)(void);
// While not 0, every pipe transfer fails with this error, the adapter still plugged in (a
// stalled pipe says ERROR_GEN_FAILURE too).
typedef void (*StandInFailTransfersFunction)(uint32_t error);

#ifdef __cplusplus
}

#include <string>

#include <windows.h>

namespace standin {

// The file that plays the adapter's device node; each plug has its own.
inline std::string AdapterDeviceFile(uint32_t plug = 1) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string number = plug == 1 ? "" : "-" + std::to_string(plug);
    return std::string(folder) + "t9l53-standin-adapter" + number + ".dev";
}

}  // namespace standin
#endif
