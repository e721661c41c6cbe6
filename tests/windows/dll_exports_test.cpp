// busbridge.dll through its import library, on a machine without the adapter: the handle
// rules of every export, the error code and its texts, and IICInit failing discovery with the
// system's message on standard output.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "busbridge.h"
#include "check.h"
// clang-format off
#include "export_cases.inc"
// clang-format on

namespace {

std::string ErrorStringNow() {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE] = {};
    const char* returned = ErrorString(0, text);
    CHECK_TRUE(returned == text, "ErrorString returns the caller's buffer");
    return text;
}

// The system's text for `code` as FormatMessageA gives it, without its closing line break.
std::string SystemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    std::string result = text != nullptr ? text : "";
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result;
}

// What the library printed on standard output while IICInit ran, and its result.
struct InitRun {
    std::int32_t handle;
    std::string output;
};

InitRun IICInitCapturingOutput() {
    char folder[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "bbt", 0, path);
    std::fflush(stdout);
    const int saved = _dup(1);
    const int capture = _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
    _dup2(capture, 1);

    const std::int32_t handle = IICInit(0x70, 400, 1000);

    std::fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::string output;
    _lseek(capture, 0, SEEK_SET);
    char buffer[512];
    for (int n; (n = _read(capture, buffer, sizeof(buffer))) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    _close(capture);
    DeleteFileA(path);
    return {handle, output};
}

void IICInitWithoutAdapter() {
    const InitRun run = IICInitCapturingOutput();
    CHECK_EQ(run.handle, -1, "IICInit without an adapter");
    CHECK_EQ(IICError(0), 1, "IICError after IICInit failed");
    CHECK_EQ(ErrorStringNow(), "USB device not found", "ErrorString after IICInit failed");
    const std::string system_text = SystemText(ERROR_NO_MORE_ITEMS);
    CHECK_TRUE(!system_text.empty(), "the system has a text for ERROR_NO_MORE_ITEMS");
    CHECK_EQ(run.output, "SetupDiEnumDeviceInterfaces failed, " + system_text + ".\n",
             "discovery message of IICInit on standard output");

    // The failed open left no device behind: slot 0 is still empty.
    CHECK_EQ(Send(0, nullptr, 0, 0), -1, "Send on handle 0 after the failed IICInit");
    CHECK_EQ(ErrorStringNow(), "Invalid handle", "slot 0 stays empty");
}

// Sets the error code to 22 without an adapter; the discovery message is not looked at here.
void ProvokeDeviceNotFound() {
    IICInitCapturingOutput();
    CHECK_EQ(ErrorStringNow(), "USB device not found", "error code before a handle case");
}

// Every export on every handle of `handles`, each call after the error code was set to 22:
// the export refuses, and the error code is then `code_text`.
template <std::size_t N>
void RefuseHandles(const BusBridgeHandle (&handles)[N], const char* kind, const char* code_text) {
    for (const auto& handle_case : busbridge_cases::kHandleCases) {
        for (const BusBridgeHandle handle : handles) {
            ProvokeDeviceNotFound();
            const std::string what =
                std::string(handle_case.name) + " on " + kind + " " + std::to_string(handle);
            CHECK_EQ(handle_case.call(handle), handle_case.refused, what);
            CHECK_EQ(ErrorStringNow(), code_text, what + ": error code");
        }
    }
}

// IICError and ErrorString ignore their handle and leave the code as it is.
void ErrorQueriesIgnoreTheHandle() {
    ProvokeDeviceNotFound();
    for (const BusBridgeHandle handle : {0u, 99u, 100u, 0xFFFFFFFFu}) {
        char text[BUSBRIDGE_TEXT_BUFFER_SIZE] = {};
        CHECK_EQ(IICError(handle), 1, "IICError on handle " + std::to_string(handle));
        CHECK_EQ(ErrorString(handle, text), "USB device not found",
                 "ErrorString on handle " + std::to_string(handle));
    }
}

}  // namespace

int main() {
    IICInitWithoutAdapter();
    // Beyond the table the error code stays; an empty slot sets 18.
    RefuseHandles(busbridge_cases::kHandlesBeyondTable, "handle", "USB device not found");
    RefuseHandles(busbridge_cases::kEmptySlots, "empty slot", "Invalid handle");
    ErrorQueriesIgnoreTheHandle();
    return check::Summary();
}
