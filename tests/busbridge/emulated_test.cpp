// The bridge through the real libusb code against the emulated adapter and camera: each case
// checks the results of the exports and the transactions the camera saw on its bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libusb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "busbridge.h"
#include "emulated_adapter.h"
// clang-format off
#include "emulated_cases.inc"
#include "export_cases.inc"
// clang-format on
#include "trace_sink.h"
#include "usb_pipes.h"

namespace busbridge_cases {

// Case names in the messages of failed checks.
void PrintTo(const TransferCase& c, std::ostream* out) {
    *out << c.name;
}

void PrintTo(const StuckPipeCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace busbridge_cases

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::uint8_t kCamera = 0x70;

using busbridge_cases::Hex;

std::string ErrorText() {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE];
    return ErrorString(0, text);
}

class BridgeEmulatedTest : public ::testing::Test {
  protected:
    void SetUp() override { options.bus.trace = trace; }

    void TearDown() override {
        for (BusBridgeHandle handle = 0; handle < 100; ++handle) {
            IICClose(handle);
        }
        adapter.reset();
        busbridge::SetTransferTimeoutMs(busbridge::kTransferTimeoutMs);
        unsetenv("BUSBRIDGE_USB_ID");
    }

    void Start() {
        std::string error;
        adapter = t9l53::emu::EmulatedAdapter::Start(options, error);
        ASSERT_TRUE(adapter) << error;
    }

    // Opens the camera's adapter the way the control program does.
    BusBridgeHandle Open() {
        const std::int32_t handle = IICInit(kCamera, 100, 1000);
        EXPECT_EQ(handle, 0) << ErrorText();
        SetAddress(static_cast<BusBridgeHandle>(handle), kCamera);
        return static_cast<BusBridgeHandle>(handle);
    }

    std::shared_ptr<t9l53::emu::MemoryTrace> trace = std::make_shared<t9l53::emu::MemoryTrace>();
    t9l53::emu::AdapterOptions options;
    std::unique_ptr<t9l53::emu::EmulatedAdapter> adapter;
};

TEST_F(BridgeEmulatedTest, RegisterWriteAndReadBySubAddress) {
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t value = 0x5A;
    EXPECT_EQ(SendSub(handle, 2, 0x3001, &value, 1, 0), 0) << ErrorText();
    EXPECT_EQ(adapter->CameraRegister(0x01), 0x5A);
    std::uint8_t readBack = 0;
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, &readBack, 1, 0), 0) << ErrorText();
    EXPECT_EQ(readBack, 0x5A);
    EXPECT_EQ(IICError(handle), 0);
    EXPECT_THAT(trace->Lines(), ElementsAre("W 70 30 01 5A", "R 70 31 01 : 5A"));
}

// Every transfer kind of the adapter's command table, each on a factory-new camera.
class BridgeTransferKindTest : public BridgeEmulatedTest,
                               public ::testing::WithParamInterface<busbridge_cases::TransferCase> {
};

TEST_P(BridgeTransferKindTest, ReachesTheCameraAsTheTableSays) {
    const busbridge_cases::TransferCase& c = GetParam();
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t read[busbridge_cases::kReadBufferSize] = {};
    EXPECT_EQ(c.call(handle, read), 0) << ErrorText();
    EXPECT_EQ(IICError(handle), 0);
    if (*c.readBack != '\0') {
        EXPECT_EQ(Hex(read, sizeof read), c.readBack);
    }
    std::string lines;
    for (const std::string& line : trace->Lines()) {
        lines += line + "\n";
    }
    EXPECT_EQ(lines, c.trace);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BridgeTransferKindTest,
                         ::testing::ValuesIn(busbridge_cases::kTransferCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeEmulatedTest, EveryAccessOpensAndClosesTheAdapterAgain) {
    Start();
    for (std::uint8_t value : {0x11, 0x22, 0x33}) {
        const BusBridgeHandle handle = Open();
        EXPECT_EQ(SendSub(handle, 2, 0x3002, &value, 1, 0), 0) << ErrorText();
        IICClose(handle);
    }
    EXPECT_EQ(adapter->CameraRegister(0x02), 0x33);
    EXPECT_THAT(trace->Lines(), ElementsAre("W 70 30 02 11", "W 70 30 02 22", "W 70 30 02 33"));
}

TEST_F(BridgeEmulatedTest, EepromChunkWrittenAndReadBack) {
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t chunk[16];
    for (std::uint8_t i = 0; i < 16; ++i) {
        chunk[i] = static_cast<std::uint8_t>(0xE0 + i);
    }
    EXPECT_EQ(SendSub(handle, 2, 0xA010, chunk, 16, 0), 0) << ErrorText();
    std::uint8_t readBack[16] = {};
    EXPECT_EQ(ReceiveSub(handle, 2, 0xA110, readBack, 16, 0), 0) << ErrorText();
    EXPECT_THAT(readBack, ElementsAreArray(chunk));
    EXPECT_THAT(trace->Lines(),
                ElementsAre("W 70 A0 10" + Hex(chunk, 16), "R 70 A1 10 :" + Hex(chunk, 16)));
}

TEST_F(BridgeEmulatedTest, SerialNumberByOneByteSubAddress) {
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t serial[16] = {};
    EXPECT_EQ(ReceiveSub(handle, 1, 0x25, serial, 16, 0), 0) << ErrorText();
    t9l53::emu::SerialNumber expected{};
    adapter->WithBus([&](t9l53::emu::I2cBus& bus) { expected = bus.Camera().Persistent().serial; });
    EXPECT_THAT(serial, ElementsAreArray(expected));
    EXPECT_THAT(trace->Lines(), ElementsAre("R 70 25 :" + Hex(serial, 16)));
}

TEST_F(BridgeEmulatedTest, BusScanFindsTheCameraOnly) {
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t found = 0;
    EXPECT_EQ(BusScan(handle, &found), 0);
    EXPECT_EQ(found, 1);
    // No device answers at the last address (0xFE); the scan itself ran and leaves no error.
    EXPECT_EQ(IICError(handle), 0);
    EXPECT_EQ(ErrorText(), "There are no Errors");
    std::uint8_t address = 0;
    EXPECT_EQ(GetDeviceAddress(handle, 0, &address), 0);
    EXPECT_EQ(address, 0x70);
    EXPECT_EQ(GetDeviceAddress(handle, 1, &address), 15);

    std::vector<std::string> expected;
    for (unsigned probe = 0; probe <= 0xFE; probe += 2) {
        char line[16];
        std::snprintf(line, sizeof line, probe == 0x70 ? "W %02X" : "W %02X NACK", probe);
        expected.push_back(line);
    }
    EXPECT_THAT(trace->Lines(), ElementsAreArray(expected));
}

TEST_F(BridgeEmulatedTest, SilentCameraGivesStatus5) {
    options.bus.silent = true;
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t value = 0x5A;
    EXPECT_EQ(SendSub(handle, 2, 0x3001, &value, 1, 0), 5);
    EXPECT_EQ(IICError(handle), 1);
    EXPECT_EQ(ErrorText(), "TIME OUT: Acknowledge Receiver, IC does not respond");
    // A failed transfer leaves the handle usable.
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, &value, 1, 0), 5);
    EXPECT_THAT(trace->Lines(), ElementsAre("W 70 30 01 5A NACK", "R 70 31 01 : NACK"));
}

TEST_F(BridgeEmulatedTest, NoAdapterGivesMinusOneAndSaysSo) {
    options.noAdapter = true;
    Start();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(IICInit(kCamera, 100, 1000), -1);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the caller's results only";
    EXPECT_EQ(ErrorText(), "USB device not found");
    EXPECT_EQ(IICError(0), 1);
    EXPECT_EQ(printed, std::string("Finding the adapter's USB interface failed, ") +
                           libusb_strerror(LIBUSB_ERROR_NOT_FOUND) + ".\n");
    EXPECT_THAT(trace->Lines(), IsEmpty());
}

// A cable pulled while the adapter is open: every transfer on the dead handle fails with 25 at
// once (no time-out), IICInit finds nothing until the replug and then the new device.
TEST_F(BridgeEmulatedTest, UnpluggedAdapterFailsWith25AndIICInitFindsItsReplug) {
    Start();
    BusBridgeHandle handle = Open();
    std::uint8_t value = 0x5A;
    EXPECT_EQ(SendSub(handle, 2, 0x3001, &value, 1, 0), 0) << ErrorText();
    adapter->Unplug();
    value = 0x22;
    EXPECT_EQ(SendSub(handle, 2, 0x3001, &value, 1, 0), BUSBRIDGE_ERROR_USB_DEVICE_UNPLUGGED);
    EXPECT_EQ(ErrorText(), "USB device unplugged");
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, &value, 1, 0), BUSBRIDGE_ERROR_USB_DEVICE_UNPLUGGED);
    IICClose(handle);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(IICInit(kCamera, 100, 1000), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Finding the adapter's USB interface failed, ") +
                  libusb_strerror(LIBUSB_ERROR_NOT_FOUND) + ".\n");

    std::string error;
    ASSERT_TRUE(adapter->Replug(error)) << error;
    handle = Open();
    std::uint8_t readBack = 0;
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, &readBack, 1, 0), 0) << ErrorText();
    EXPECT_EQ(readBack, 0x5A);
    EXPECT_THAT(trace->Lines(), ElementsAre("W 70 30 01 5A", "R 70 31 01 : 5A"));
}

// Pulled and plugged in again between two accesses, with no access in between, twice: each
// next IICInit opens the new device, never the one found before.
TEST_F(BridgeEmulatedTest, AReplugBetweenAccessesIsOpenedAsTheNewDevice) {
    Start();
    std::uint8_t value = 0x5A;
    BusBridgeHandle handle = Open();
    EXPECT_EQ(SendSub(handle, 2, 0x3001, &value, 1, 0), 0) << ErrorText();
    IICClose(handle);
    for (const char* node : {"/dev/bus/usb/001/003", "/dev/bus/usb/001/004"}) {
        adapter->Unplug();
        std::string error;
        ASSERT_TRUE(adapter->Replug(error)) << error;
        ASSERT_EQ(adapter->DeviceNode(), node);
        handle = Open();
        std::uint8_t readBack = 0;
        EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, &readBack, 1, 0), 0) << node << ErrorText();
        EXPECT_EQ(readBack, 0x5A) << node;
        IICClose(handle);
    }
    EXPECT_THAT(trace->Lines(), ElementsAre("W 70 30 01 5A", "R 70 31 01 : 5A", "R 70 31 01 : 5A"));
}

// The pull in the middle of a transfer: the transfer under way ends with 25 too.
TEST_F(BridgeEmulatedTest, AnUnplugDuringATransferEndsItWith25) {
    options.cable.unplugAt = 1;
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t value = 0;
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, &value, 1, 0), BUSBRIDGE_ERROR_USB_DEVICE_UNPLUGGED);
    EXPECT_EQ(IICError(handle), 1);
    EXPECT_THAT(trace->Lines(), IsEmpty());
}

TEST_F(BridgeEmulatedTest, UsbIdNarrowsTheSearch) {
    Start();
    struct Case {
        const char* id;
        bool opens;
        bool prints;  // a failure is printed once, not again while it repeats
    };
    for (const Case& c :
         {Case{"1209:0001", true, false}, Case{"1209:0002", false, true},
          Case{"0001:1209", false, false}, Case{"12090001", false, true},
          Case{"12090001", false, false}, Case{"", true, false}, Case{"1209:0002", false, true}}) {
        setenv("BUSBRIDGE_USB_ID", c.id, 1);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const std::int32_t handle = IICInit(kCamera, 100, 1000);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.id;
        EXPECT_EQ(handle >= 0, c.opens) << c.id;
        EXPECT_EQ(!printed.empty(), c.prints) << c.id << ": " << printed;
        if (handle >= 0) {
            IICClose(static_cast<BusBridgeHandle>(handle));
        } else {
            EXPECT_EQ(ErrorText(), "USB device not found");
        }
    }
}

TEST_F(BridgeEmulatedTest, RefusedLengthsCauseNoTraffic) {
    Start();
    const BusBridgeHandle handle = Open();
    std::uint8_t data[65] = {};
    EXPECT_EQ(SendSub(handle, 2, 0x3001, data, 65, 0), 33);
    EXPECT_EQ(SendSub(handle, 2, 0x3001, data, -1, 0), 33);
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3101, data, -16, 0), 33);
    EXPECT_EQ(ErrorText(), "Maximum data length of 64 exceeded");
    EXPECT_THAT(trace->Lines(), IsEmpty());
    const auto statistics = adapter->Statistics();
    EXPECT_EQ(statistics.submittedUrbs, 0u);
}

// Calls refused before anything goes to the adapter: the right code, nothing on USB or on the
// bus, and (under AddressSanitizer) no byte touched outside the caller's memory.
TEST_F(BridgeEmulatedTest, RefusedCallsReachNeitherUsbNorTheBus) {
    Start();
    const BusBridgeHandle handle = Open();
    for (const auto& c : busbridge_cases::kRefusedCalls) {
        EXPECT_EQ(c.call(handle), c.status) << c.name;
        EXPECT_EQ(IICError(handle), 1) << c.name;
        EXPECT_EQ(ErrorText(), c.status == 33   ? "Maximum data length of 64 exceeded"
                               : c.status == 12 ? "USB write error"
                                                : "USB read error")
            << c.name;
    }
    EXPECT_THAT(trace->Lines(), IsEmpty());
    EXPECT_EQ(adapter->Statistics().submittedUrbs, 0u);
}

// The adapter withholds one command's status until the bridge has given up on it (13) and then
// sends it late. The next access, on a new handle as the control program makes it, must get
// its own status and data; so must the one after it.
struct LateCase {
    const char* name;
    bool lateAfterWrite;
};

class BridgeLateStatusTest : public BridgeEmulatedTest,
                             public ::testing::WithParamInterface<LateCase> {};

TEST_P(BridgeLateStatusTest, NextAccessGetsItsOwnStatusAndData) {
    // The late status is a failure (5), the next accesses succeed: taking the late one for its
    // own would show.
    options.lateStatusCommand = 1;
    options.bus.nackPrefixes = {{0x30, 0x01}, {0x31, 0x0A}};
    Start();
    busbridge::SetTransferTimeoutMs(50);

    BusBridgeHandle handle = Open();
    std::uint8_t value = 0x5A;
    const BusBridgeStatus first = GetParam().lateAfterWrite
                                      ? SendSub(handle, 2, 0x3001, &value, 1, 0)
                                      : ReceiveSub(handle, 2, 0x310A, &value, 1, 0);
    EXPECT_EQ(first, 13);
    EXPECT_EQ(ErrorText(), "USB read error");
    IICClose(handle);

    handle = Open();
    std::uint8_t read = 0;
    EXPECT_EQ(ReceiveSub(handle, 2, 0x310C, &read, 1, 0), 0) << ErrorText();
    EXPECT_EQ(read, 0x0C);  // the camera's value, not the late byte
    EXPECT_EQ(IICError(handle), 0);
    IICClose(handle);

    handle = Open();
    value = 0x77;
    EXPECT_EQ(SendSub(handle, 2, 0x3002, &value, 1, 0), 0) << ErrorText();
    EXPECT_EQ(ReceiveSub(handle, 2, 0x310A, &read, 1, 0), 5);
    EXPECT_EQ(adapter->CameraRegister(0x02), 0x77);

    const std::string failed =
        GetParam().lateAfterWrite ? "W 70 30 01 5A NACK" : "R 70 31 0A : NACK";
    EXPECT_THAT(trace->Lines(),
                ElementsAre(failed, "R 70 31 0C : 0C", "W 70 30 02 77", "R 70 31 0A : NACK"));
}

INSTANTIATE_TEST_SUITE_P(AfterAWriteAndAfterARead, BridgeLateStatusTest,
                         ::testing::Values(LateCase{"AfterAWrite", true},
                                           LateCase{"AfterARead", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeEmulatedTest, VersionsNameLibusb) {
    Start();
    const BusBridgeHandle handle = Open();
    std::uint16_t fixed[3] = {};
    std::uint16_t driver[3] = {};
    EXPECT_EQ(GetVersions(handle, fixed, driver), 0);
    EXPECT_THAT(fixed, ElementsAre(3, 0, 1));
    const libusb_version* version = libusb_get_version();
    EXPECT_THAT(driver, ElementsAre(version->major, version->minor, version->micro));
}

// A pipe that never answers fails its step after the time-out instead of hanging.
class BridgeStuckPipeTest : public BridgeEmulatedTest,
                            public ::testing::WithParamInterface<busbridge_cases::StuckPipeCase> {};

TEST_P(BridgeStuckPipeTest, TimesOutWithTheStepsCode) {
    const busbridge_cases::StuckPipeCase& c = GetParam();
    options.stuckPipes = {c.pipe};
    Start();
    busbridge::SetTransferTimeoutMs(50);
    const BusBridgeHandle handle = Open();
    EXPECT_EQ(busbridge_cases::StuckPipeStep(handle, c.write), c.status);
    EXPECT_EQ(IICError(handle), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryPipe, BridgeStuckPipeTest,
                         ::testing::ValuesIn(busbridge_cases::kStuckPipes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
