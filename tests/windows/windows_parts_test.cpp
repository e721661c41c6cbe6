// The Windows-only parts of the bridge library, and its export layer as the mingw build compiles
// it, with the USB pipes replaced by an adapter that answers every transfer: the operating-system
// check, the driver file version, and the export cases that need an open handle.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "busbridge.h"
#include "check.h"
#include "usb_pipes.h"
#include "windows_version.h"
// clang-format off
#include "export_cases.inc"
// clang-format on

namespace {

using busbridge::VersionTriple;

// The version this program carries (version_probe.rc).
constexpr VersionTriple kProbeVersion = {7, 8, 9};

void CheckTriple(const VersionTriple& actual, const VersionTriple& expected,
                 const std::string& what) {
    CHECK_EQ(actual.major, expected.major, what + ": most significant part");
    CHECK_EQ(actual.minor, expected.minor, what + ": second part");
    CHECK_EQ(actual.patch, expected.patch, what + ": third part");
}

void OperatingSystemClassification() {
    struct Case {
        bool query_succeeded;
        std::uint32_t platform_id;
        std::uint32_t major;
        std::int16_t code;
    };
    // Windows 95 and 98 are major version 4 of the 9x family (platform 1): they pass.
    constexpr Case kCases[] = {
        {false, 2, 10, 17}, {false, 0, 0, 17}, {true, 2, 4, 16}, {true, 2, 3, 0}, {true, 2, 5, 0},
        {true, 2, 6, 0},    {true, 2, 10, 0},  {true, 1, 4, 0},  {true, 0, 4, 0},
    };
    for (const Case& c : kCases) {
        const std::string what = "query " + std::to_string(c.query_succeeded) + ", platform " +
                                 std::to_string(c.platform_id) + ", major " +
                                 std::to_string(c.major);
        CHECK_EQ(busbridge::ClassifyOperatingSystem(c.query_succeeded, c.platform_id, c.major),
                 c.code, what);
    }
    CHECK_EQ(busbridge::platform::CheckOperatingSystem(), 0, "this system passes the check");
}

std::string ThisProgram() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// A fresh folder below the temporary folder, removed with its contents at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        char base[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, base);
        path_ = std::string(base) + "busbridge-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
        CreateDirectoryA(Drivers().c_str(), nullptr);
    }
    ~ScratchFolder() {
        DeleteFileA(DriverFile().c_str());
        RemoveDirectoryA(Drivers().c_str());
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }
    std::string DriverFile() const { return Drivers() + "\\winusb.sys"; }

  private:
    std::string Drivers() const { return path_ + "\\drivers"; }
    std::string path_;
};

// The driver file is named relative to the working directory, as the library passes it on.
VersionTriple DriverVersionIn(const std::string& folder) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(folder.c_str());
    const VersionTriple version = busbridge::ReadFileVersion("drivers/winusb.sys");
    SetCurrentDirectoryA(previous);
    return version;
}

void DriverFileVersion() {
    constexpr VersionTriple kUnknown{};
    ScratchFolder folder;
    CheckTriple(DriverVersionIn(folder.Path()), kUnknown, "no driver file");

    FILE* file = std::fopen(folder.DriverFile().c_str(), "wb");
    std::fputs("not a program\n", file);
    std::fclose(file);
    CheckTriple(DriverVersionIn(folder.Path()), kUnknown, "a driver file without version");

    CHECK_TRUE(CopyFileA(ThisProgram().c_str(), folder.DriverFile().c_str(), FALSE) != 0,
               "copy this program as the driver file");
    CheckTriple(DriverVersionIn(folder.Path()), kProbeVersion, "a driver file with version");

    // The system folder's own driver, as the library finds it from there (wine has none).
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string system_driver = std::string(system) + "\\drivers\\winusb.sys";
    const VersionTriple found = DriverVersionIn(system);
    if (GetFileAttributesA(system_driver.c_str()) == INVALID_FILE_ATTRIBUTES) {
        CheckTriple(found, kUnknown, "the system has no " + system_driver);
    } else {
        CHECK_TRUE(found.major != 0xFFFF, "the version of " + system_driver);
    }
}

// An adapter that takes every packet whole and answers every command with `status`; it counts
// the transfers it sees.
class AnsweringPipes final : public busbridge::UsbPipes {
  public:
    AnsweringPipes(const std::uint8_t& status, int& transfers)
        : status_(status), transfers_(transfers) {}
    bool Write(std::uint8_t, const std::uint8_t*, std::uint32_t length,
               std::uint32_t& transferred) override {
        ++transfers_;
        transferred = length;
        return true;
    }
    bool Read(std::uint8_t pipe, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& transferred) override {
        ++transfers_;
        for (std::uint32_t i = 0; i < length; ++i) {
            data[i] = pipe == busbridge::kStatusPipe ? status_ : 0;
        }
        transferred = length;
        return true;
    }
    bool ReadWithin(std::uint8_t, std::uint8_t*, std::uint32_t, std::uint32_t& transferred,
                    unsigned) override {
        transferred = 0;
        return false;  // nothing ever arrives late
    }

  private:
    const std::uint8_t& status_;
    int& transfers_;
};

std::string ErrorStringNow() {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE] = {};
    return ErrorString(0, text);
}

void ExportsOnAnOpenHandle() {
    std::uint8_t status = 0;
    int transfers = 0;
    const auto previous = busbridge::SetUsbPipesFactory(
        [&status, &transfers] { return std::make_unique<AnsweringPipes>(status, transfers); });
    const std::int32_t handle = IICInit(0x70, 400, 1000);
    CHECK_EQ(handle, 0, "IICInit hands out slot 0");

    CHECK_EQ(ReadParPortStatus(handle), 0, "ReadParPortStatus on an open handle");
    CHECK_EQ(ErrorStringNow(), "No lpt device", "ReadParPortStatus sets 20");
    CHECK_EQ(WriteParPortData(handle, 0x55), 20, "WriteParPortData on an open handle");
    CHECK_EQ(IICError(handle), 1, "IICError after WriteParPortData");

    for (const std::uint8_t index : {0, 1, 255}) {
        std::uint8_t address = 0xAB;
        CHECK_EQ(GetDeviceAddress(handle, index, &address), 15,
                 "GetDeviceAddress before a scan, index " + std::to_string(index));
        CHECK_EQ(address, 0xAB, "GetDeviceAddress before a scan leaves the out byte");
        CHECK_EQ(ErrorStringNow(), "No lpt device", "GetDeviceAddress leaves the error code");
    }

    std::uint16_t fixed[3] = {};
    std::uint16_t driver[3] = {};
    CHECK_EQ(GetVersions(handle, fixed, driver), 0, "GetVersions");
    CHECK_EQ(ErrorStringNow(), "There are no Errors", "GetVersions sets 0");
    const std::uint16_t kFixed[3] = {3, 0, 1};
    for (int i = 0; i < 3; ++i) {
        CHECK_EQ(fixed[i], kFixed[i], "fixed version part " + std::to_string(i));
        CHECK_EQ(driver[i], 0xFFFF, "unknown driver version part " + std::to_string(i));
    }

    // The adapter's status byte becomes the error code unchanged.
    for (const auto& text_case : busbridge_cases::kErrorTexts) {
        if (text_case.code < 0 || text_case.code > 0xFF) {
            continue;  // no status byte carries it
        }
        status = static_cast<std::uint8_t>(text_case.code);
        const std::uint8_t data[1] = {0x5A};
        const std::string what = "status byte " + std::to_string(text_case.code);
        CHECK_EQ(SendSub(handle, 2, 0x3000, data, 1, 0), text_case.code, what);
        CHECK_EQ(IICError(handle), text_case.code > 0 ? 1 : 0, what + ": IICError");
        CHECK_EQ(ErrorStringNow(), text_case.text, what + ": ErrorString");
    }

    // Refused before anything reaches the pipes, as on every platform.
    transfers = 0;
    for (const auto& refused : busbridge_cases::kRefusedCalls) {
        CHECK_EQ(refused.call(handle), refused.status, std::string(refused.name));
        CHECK_EQ(IICError(handle), 1, std::string(refused.name) + ": IICError");
    }
    CHECK_EQ(transfers, 0, "no transfer for a refused call");

    // A scan that ran leaves no error, whatever the last probe answered.
    status = 5;
    std::uint8_t found = 0xAB;
    CHECK_EQ(BusScan(handle, &found), 0, "BusScan");
    CHECK_EQ(found, 0, "BusScan: nobody answered");
    CHECK_EQ(IICError(handle), 0, "BusScan leaves code 0");

    IICClose(handle);
    CHECK_EQ(ReadParPortStatus(handle), 0xFF, "ReadParPortStatus after IICClose");
    CHECK_EQ(ErrorStringNow(), "Invalid handle", "the slot is empty after IICClose");

    busbridge::SetUsbPipesFactory([] { return std::unique_ptr<busbridge::UsbPipes>(); });
    CHECK_EQ(IICInit(0x70, 400, 1000), -1, "IICInit when no adapter opens");
    CHECK_EQ(ErrorStringNow(), "USB device not found", "IICInit when no adapter opens: code");
    busbridge::SetUsbPipesFactory(previous);
}

}  // namespace

int main() {
    OperatingSystemClassification();
    DriverFileVersion();
    ExportsOnAnOpenHandle();
    return check::Summary();
}
