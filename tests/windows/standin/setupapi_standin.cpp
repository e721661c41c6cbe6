// The stand-in setupapi.dll: the four SetupAPI calls busbridge.dll makes, over one adapter
// interface. The size fields are checked as Windows checks them, against the record layouts
// of the word size (not against this build's headers, which could be wrong themselves).
#define _SETUPAPI_
#include <windows.h>
// windows.h first: the SetupAPI header builds on its types.
#include <setupapi.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "standin_control.h"

#define STANDIN_EXPORT extern "C" __declspec(dllexport)

namespace {

// {080D8566-BF8A-11E0-B244-044B80808003}
constexpr GUID kAdapterInterfaceClass = {
    0x080D8566, 0xBF8A, 0x11E0, {0xB2, 0x44, 0x04, 0x4B, 0x80, 0x80, 0x80, 0x03}};

constexpr DWORD kInterfaceDataSize = sizeof(void*) == 8 ? 32 : 28;
constexpr DWORD kDetailDataSize = sizeof(void*) == 8 ? 8 : 5;
constexpr DWORD kDevicePathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
static_assert(kDevicePathOffset == sizeof(DWORD));

bool present = true;
std::string calls;

struct InterfaceList {
    DWORD magic = 0x53545344;
    bool listsAdapter = false;
    uint32_t plug = 0;
};

// The adapter's plug number from the stand-in winusb.dll, which knows the cable; 1 (plugged in
// once) when that DLL is not loaded.
uint32_t CurrentPlug() {
    const HMODULE winusb = GetModuleHandleA("winusb.dll");
    const auto plug = winusb == nullptr
                          ? nullptr
                          : reinterpret_cast<StandInPlugFunction>(
                                reinterpret_cast<void*>(GetProcAddress(winusb, "StandInPlug")));
    return plug != nullptr ? plug() : 1;
}

InterfaceList* FromHandle(HDEVINFO handle) {
    auto* list = static_cast<InterfaceList*>(handle);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && list->magic == 0x53545344
               ? list
               : nullptr;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

std::string Size(const void* record, DWORD size) {
    return record == nullptr ? "-" : std::to_string(size);
}

}  // namespace

STANDIN_EXPORT void StandInSetPresent(int isPresent) {
    present = isPresent != 0;
}

STANDIN_EXPORT const char* StandInSetupCalls() {
    return calls.c_str();
}

STANDIN_EXPORT HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* classGuid, PCSTR, HWND,
                                                    DWORD flags) {
    if (classGuid == nullptr && (flags & DIGCF_ALLCLASSES) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* list = new InterfaceList;
    list->plug = CurrentPlug();
    list->listsAdapter = present && list->plug != 0 && (flags & DIGCF_DEVICEINTERFACE) != 0 &&
                         classGuid != nullptr && IsEqualGUID(*classGuid, kAdapterInterfaceClass);
    const std::string device = standin::AdapterDeviceFile(list->plug == 0 ? 1 : list->plug);
    if (present && list->plug != 0) {
        // The device node exists while the adapter is plugged in.
        CloseHandle(CreateFileA(device.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    } else {
        DeleteFileA(device.c_str());
    }
    return list;
}

STANDIN_EXPORT BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO handle) {
    InterfaceList* list = FromHandle(handle);
    if (list == nullptr) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    list->magic = 0;
    delete list;
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO handle, PSP_DEVINFO_DATA,
                                                       const GUID* classGuid, DWORD index,
                                                       PSP_DEVICE_INTERFACE_DATA data) {
    InterfaceList* list = FromHandle(handle);
    if (list == nullptr) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    calls += "SetupDiEnumDeviceInterfaces data " + Size(data, data ? data->cbSize : 0) + "\n";
    if (data == nullptr || classGuid == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (data->cbSize != kInterfaceDataSize) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    if (!list->listsAdapter || index != 0 || !IsEqualGUID(*classGuid, kAdapterInterfaceClass)) {
        return Fail(ERROR_NO_MORE_ITEMS);
    }
    data->InterfaceClassGuid = kAdapterInterfaceClass;
    data->Flags = SPINT_ACTIVE;
    data->Reserved = reinterpret_cast<ULONG_PTR>(list);
    return TRUE;
}

STANDIN_EXPORT BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO handle, PSP_DEVICE_INTERFACE_DATA data, PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
    DWORD detailSize, PDWORD requiredSize, PSP_DEVINFO_DATA) {
    InterfaceList* list = FromHandle(handle);
    if (list == nullptr) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    calls += "SetupDiGetDeviceInterfaceDetailA data " + Size(data, data ? data->cbSize : 0) +
             " detail " + Size(detail, detail ? detail->cbSize : 0) + " size " +
             std::to_string(detailSize) + "\n";
    if (data == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (data->cbSize != kInterfaceDataSize || data->Reserved != reinterpret_cast<ULONG_PTR>(list)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if ((detail == nullptr && detailSize != 0) ||
        (detail != nullptr && detail->cbSize != kDetailDataSize)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    const std::string path = standin::AdapterDeviceFile(list->plug);
    const DWORD needed = kDevicePathOffset + static_cast<DWORD>(path.size()) + 1;
    if (requiredSize != nullptr) {
        *requiredSize = needed;
    }
    if (detail == nullptr || detailSize < needed) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    return TRUE;
}
