// The adapter through WinUSB: found by its device interface class with SetupAPI, opened as a
// file, driven with synchronous pipe calls.
#include <windows.h>
// windows.h first: the SetupAPI and WinUSB headers build on its types.
#include <setupapi.h>
#include <winusb.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "usb_pipes.h"
#include "windows_version.h"

namespace busbridge {
namespace {

// {080D8566-BF8A-11E0-B244-044B80808003}, the interface class the adapter's driver registers.
constexpr GUID kAdapterInterfaceClass = {
    0x080D8566, 0xBF8A, 0x11E0, {0xB2, 0x44, 0x04, 0x4B, 0x80, 0x80, 0x80, 0x03}};

// SetupAPI checks the size fields against its own record layouts: 28 and 5 bytes on 32-bit
// Windows, 32 and 8 on 64-bit. The headers must agree, or every discovery fails.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == (sizeof(void*) == 4 ? 28 : 32));
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == (sizeof(void*) == 4 ? 5 : 8));

constexpr char kDriverFile[] = "drivers/winusb.sys";
constexpr UCHAR kAdapterPipes[] = {kCommandPipe, kWriteDataPipe, kReadDataPipe, kStatusPipe};

// The system's text for the calling thread's last error, without its closing line break.
std::string LastErrorText() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    std::string result = (length != 0 && text != nullptr) ? std::string(text, length) : "";
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result.empty() ? "Unknown error" : result;
}

// A discovery failure's line, for OpenUsbPipes to print.
template <typename... Args>
std::string Failure(const char* format, Args... args) {
    char line[512];
    std::snprintf(line, sizeof(line), format, args...);
    return line;
}

struct DeviceInfoSetCloser {
    void operator()(HDEVINFO set) const { SetupDiDestroyDeviceInfoList(set); }
};
using DeviceInfoSet = std::unique_ptr<void, DeviceInfoSetCloser>;

// The device path of interface `index` in `set`; empty (and `failure` set) when there is none.
std::string InterfacePath(HDEVINFO set, DWORD index, std::string& failure) {
    SP_DEVICE_INTERFACE_DATA interface_data{};
    interface_data.cbSize = sizeof(interface_data);
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &kAdapterInterfaceClass, index,
                                     &interface_data)) {
        // The text's look-up may change the thread's error; a caller asks for the end of the list.
        const DWORD error = GetLastError();
        failure = Failure("SetupDiEnumDeviceInterfaces failed, %s.\n", LastErrorText().c_str());
        SetLastError(error);
        return {};
    }

    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailA(set, &interface_data, nullptr, 0, &required, nullptr);
    // Whole DWORDs keep the record aligned; never smaller than its fixed part, whose size field
    // is written before the call.
    const DWORD record_size = std::max<DWORD>(required, sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A));
    std::vector<DWORD> storage((record_size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!SetupDiGetDeviceInterfaceDetailA(set, &interface_data, detail, record_size, nullptr,
                                          nullptr)) {
        failure =
            Failure("SetupDiGetDeviceInterfaceDetail failed. Error: %s\n", LastErrorText().c_str());
        return {};
    }
    return detail->DevicePath;
}

DeviceInfoSet PresentAdapters(std::string& failure) {
    HDEVINFO raw_set = SetupDiGetClassDevsA(&kAdapterInterfaceClass, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (raw_set == INVALID_HANDLE_VALUE) {
        failure = Failure("SetupDiGetClassDevs failed!\n");
        return nullptr;
    }
    return DeviceInfoSet(raw_set);
}

// The device path of the first present adapter; empty (and `failure` set) when none.
std::string FindDevicePath(std::string& failure) {
    const DeviceInfoSet set = PresentAdapters(failure);
    return set ? InterfacePath(set.get(), 0, failure) : std::string();
}

// Whether the adapter at `path` is still among the present ones. When the list cannot be read
// it counts as present: only a device that is plainly gone is called unplugged.
bool StillPresent(const std::string& path) {
    std::string failure;
    const DeviceInfoSet set = PresentAdapters(failure);
    if (!set) {
        return true;
    }
    for (DWORD index = 0;; ++index) {
        const std::string listed = InterfacePath(set.get(), index, failure);
        if (listed.empty()) {
            return GetLastError() != ERROR_NO_MORE_ITEMS;
        }
        if (_stricmp(listed.c_str(), path.c_str()) == 0) {
            return true;
        }
    }
}

// What a transfer on a surprise-removed device fails with. Windows 7 and later report
// ERROR_DEVICE_NOT_CONNECTED; the others are seen on other versions and drivers, but
// ERROR_GEN_FAILURE is also a stalled pipe and the rest can come from a device that is still
// there: for those the device list decides.
// ERROR_NO_SUCH_DEVICE, which mingw's headers lack.
constexpr DWORD kNoSuchDevice = 433;
struct RemovalError {
    DWORD error;
    bool certain;
};
constexpr RemovalError kRemovalErrors[] = {
    {ERROR_DEVICE_NOT_CONNECTED, true}, {kNoSuchDevice, true},         {ERROR_GEN_FAILURE, false},
    {ERROR_BAD_COMMAND, false},         {ERROR_FILE_NOT_FOUND, false},
};

// Whether `error`, from a call on the opened adapter at `path`, means it went away.
bool MeansUnplugged(DWORD error, const std::string& path) {
    for (const RemovalError& removal : kRemovalErrors) {
        if (removal.error == error) {
            return removal.certain || !StillPresent(path);
        }
    }
    return false;
}

bool SetPipeTimeout(WINUSB_INTERFACE_HANDLE winusb, UCHAR pipe, ULONG timeout_ms) {
    return WinUsb_SetPipePolicy(winusb, pipe, PIPE_TRANSFER_TIMEOUT, sizeof(timeout_ms),
                                &timeout_ms);
}

class WinUsbPipes final : public UsbPipes {
  public:
    WinUsbPipes(std::string path, HANDLE file, WINUSB_INTERFACE_HANDLE winusb)
        : path_(std::move(path)), file_(file), winusb_(winusb) {}
    ~WinUsbPipes() override { Release(); }
    WinUsbPipes(const WinUsbPipes&) = delete;
    WinUsbPipes& operator=(const WinUsbPipes&) = delete;

    bool Write(std::uint8_t pipe, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t& transferred) override {
        transferred = 0;
        if (unplugged_) {
            return false;
        }
        // WinUSB wants a buffer even for a zero-length packet; it does not write to it.
        UCHAR empty = 0;
        auto* buffer = length == 0 ? &empty : const_cast<UCHAR*>(data);
        ULONG moved = 0;
        const bool succeeded = WinUsb_WritePipe(winusb_, pipe, buffer, length, &moved, nullptr);
        transferred = moved;
        return Checked(succeeded);
    }

    bool Read(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& transferred) override {
        transferred = 0;
        if (unplugged_) {
            return false;
        }
        ULONG moved = 0;
        const bool succeeded = WinUsb_ReadPipe(winusb_, pipe, data, length, &moved, nullptr);
        transferred = moved;
        return Checked(succeeded);
    }

    bool ReadWithin(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& transferred, unsigned timeoutMs) override {
        // WinUSB knows only a time-out per pipe: shortened for this one read.
        transferred = 0;
        if (unplugged_ || !Checked(SetPipeTimeout(winusb_, pipe, timeoutMs))) {
            return false;
        }
        const bool succeeded = Read(pipe, data, length, transferred);
        if (!unplugged_) {
            SetPipeTimeout(winusb_, pipe, TransferTimeoutMs());
        }
        return succeeded;
    }

    bool Unplugged() const override { return unplugged_; }

    VersionTriple DriverVersion() const override { return ReadFileVersion(kDriverFile); }

  private:
    // A failed call that found the device gone closes it at once: Windows finishes removing a
    // device only when its last handle is closed, and nothing can be done with this one any more.
    bool Checked(bool succeeded) {
        if (!succeeded && MeansUnplugged(GetLastError(), path_)) {
            unplugged_ = true;
            Release();
        }
        return succeeded;
    }

    void Release() {
        if (winusb_ != nullptr) {
            WinUsb_Free(winusb_);
            winusb_ = nullptr;
        }
        if (file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
            file_ = INVALID_HANDLE_VALUE;
        }
    }

    std::string path_;
    HANDLE file_;
    WINUSB_INTERFACE_HANDLE winusb_;
    bool unplugged_ = false;
};

// A pipe that never answers would block its caller for ever under the driver's default
// policy; the time-out turns that into a failed transfer.
bool LimitPipeWaits(WINUSB_INTERFACE_HANDLE winusb, std::string& failure) {
    for (const UCHAR pipe : kAdapterPipes) {
        if (!SetPipeTimeout(winusb, pipe, TransferTimeoutMs())) {
            failure = Failure("WinUsb_SetPipePolicy failed, %s.\n", LastErrorText().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

namespace platform {

std::unique_ptr<UsbPipes> OpenFirstAdapter(std::string& failure) {
    const std::string path = FindDevicePath(failure);
    if (path.empty()) {
        return nullptr;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    WINUSB_INTERFACE_HANDLE winusb = nullptr;
    if (!WinUsb_Initialize(file, &winusb)) {
        char text[80];
        std::snprintf(text, sizeof(text), "Error %d\n", static_cast<int>(GetLastError()));
        MessageBoxA(nullptr, text, "IIC_USB", MB_OK);
        CloseHandle(file);
        return nullptr;
    }
    auto pipes = std::make_unique<WinUsbPipes>(path, file, winusb);
    if (!LimitPipeWaits(winusb, failure)) {
        return nullptr;
    }
    return pipes;
}

}  // namespace platform
}  // namespace busbridge
