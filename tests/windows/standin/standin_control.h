// The stand-in winusb.dll and setupapi.dll: the control calls a test program finds with
// GetProcAddress in the loaded modules, and what the two share.
//
// wine's WinUsb_Initialize is a stub and wine knows no USB device behind a device interface,
// so the two DLLs take the place of wine's own (WINEDLLOVERRIDES="winusb,setupapi=n,b") in the
// process under test: setupapi.dll lists one adapter interface whose device path is a file in
// the temporary folder (it plays the device node the DLL opens with CreateFileA), and
// winusb.dll serves the four pipes from the emulator's adapter firmware and camera.
//
// Without control calls (t9l53ctl.exe) they take their setup from the environment:
//   T9L53_STANDIN_STATE_DIR  the camera's state folder (kept between runs); unset: factory,
//                            in memory
//   T9L53_STANDIN_TRACE      file that gets one line per bus transaction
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

#ifdef __cplusplus
}

#include <string>

#include <windows.h>

namespace standin {

// The file that plays the adapter's device node.
inline std::string AdapterDeviceFile() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "t9l53-standin-adapter.dev";
}

}  // namespace standin
#endif
