// busbridge.dll through its import library, on a machine without the adapter: the handle
// rules of every export, the error code and its texts, and IICInit failing discovery with the
// system's message on standard output. With --throw-away-registry (the registry is a temporary
// wine prefix's) also IICInit finding a registered adapter interface that does not open.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "busbridge.h"
#include "check.h"
#include "init_capture.h"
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

void IICInitWithoutAdapter() {
    const InitRun run = IICInitCapturingOutput();
    CHECK_EQ(run.handle, -1, "IICInit without an adapter");
    CHECK_EQ(IICError(0), 1, "IICError after IICInit failed");
    CHECK_EQ(ErrorStringNow(), "USB device not found", "ErrorString after IICInit failed");
    const std::string system_text = SystemText(ERROR_NO_MORE_ITEMS);
    CHECK_TRUE(!system_text.empty(), "the system has a text for ERROR_NO_MORE_ITEMS");
    CHECK_EQ(run.errors, "SetupDiEnumDeviceInterfaces failed, " + system_text + ".\n",
             "discovery message of IICInit on standard error");
    CHECK_EQ(run.output, "", "nothing of IICInit on standard output");

    // The failed open left no device behind: slot 0 is still empty.
    CHECK_EQ(Send(0, nullptr, 0, 0), -1, "Send on handle 0 after the failed IICInit");
    CHECK_EQ(ErrorStringNow(), "Invalid handle", "slot 0 stays empty");
}

// An adapter interface registered the way the device's driver package registers it, for a device
// that is not there: SetupAPI lists it, so discovery runs to the end (the records' size fields
// must suit SetupAPI), but the device path does not open.
class RegisteredAdapterInterface {
  public:
    RegisteredAdapterInterface() {
        const std::string interface_key = kDeviceClasses + "\\##?#ROOT#BUSBRIDGE#0000#" + kClass;
        SetText(kEnum + "\\0000", "ClassGUID", "{88BAE032-5A81-49F0-BC3D-A4FF138216D6}");
        SetText(interface_key, "DeviceInstance", "ROOT\\BUSBRIDGE\\0000");
        SetText(interface_key + "\\#", "SymbolicLink", "\\\\?\\ROOT#BUSBRIDGE#0000#" + kClass);
        SetNumber(interface_key + "\\#\\Control", "Linked", 1);
    }
    ~RegisteredAdapterInterface() {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kDeviceClasses.c_str());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kEnum.c_str());
    }

  private:
    inline static const std::string kClass = "{080D8566-BF8A-11E0-B244-044B80808003}";
    inline static const std::string kDeviceClasses =
        "System\\CurrentControlSet\\Control\\DeviceClasses\\" + kClass;
    inline static const std::string kEnum = "System\\CurrentControlSet\\Enum\\ROOT\\BUSBRIDGE";

    static void SetText(const std::string& key_name, const char* name, const std::string& text) {
        SetValue(key_name, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }
    static void SetNumber(const std::string& key_name, const char* name, DWORD number) {
        SetValue(key_name, name, REG_DWORD, &number, sizeof(number));
    }
    static void SetValue(const std::string& key_name, const char* name, DWORD type,
                         const void* value, DWORD size) {
        HKEY key = nullptr;
        const LONG created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_name.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
        CHECK_EQ(created, ERROR_SUCCESS, "registry key " + key_name);
        const LONG set = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(value), size);
        CHECK_EQ(set, ERROR_SUCCESS, "registry value " + key_name + "\\" + name);
        RegCloseKey(key);
    }
};

void IICInitWithAnAdapterThatDoesNotOpen() {
    const RegisteredAdapterInterface registered;
    const InitRun run = IICInitCapturingOutput();
    CHECK_EQ(run.handle, -1, "IICInit with an interface whose device does not open");
    CHECK_EQ(ErrorStringNow(), "USB device not found", "code after the device did not open");
    CHECK_EQ(run.output, "", "no discovery message once the interface was found");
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

int main(int argc, char** argv) {
    IICInitWithoutAdapter();
    if (argc > 1 && std::strcmp(argv[1], "--throw-away-registry") == 0) {
        IICInitWithAnAdapterThatDoesNotOpen();
        IICInitWithoutAdapter();  // and gone again with the registration
    }
    // Beyond the table the error code stays; an empty slot sets 18.
    RefuseHandles(busbridge_cases::kHandlesBeyondTable, "handle", "USB device not found");
    RefuseHandles(busbridge_cases::kEmptySlots, "empty slot", "Invalid handle");
    ErrorQueriesIgnoreTheHandle();
    return check::Summary();
}
