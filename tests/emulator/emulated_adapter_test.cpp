// The emulated adapter hosted by the test itself, reached through the real libusb code: each
// test case starts its own adapter with its own faults and destroys it at its end. Runs under
// umockdev's preload (t9l53_add_umockdev_gtest).
#include "emulated_adapter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "adapter_usb_client.h"
#include "hex_bytes.h"

namespace t9l53::emu {
namespace {

using test::AdapterUsbClient;
using Bytes = std::vector<std::uint8_t>;

struct Hosted {
    std::shared_ptr<MemoryTrace> trace = std::make_shared<MemoryTrace>();
    std::unique_ptr<EmulatedAdapter> adapter;
};

Hosted Host(AdapterOptions options = {}) {
    Hosted hosted;
    options.bus.trace = hosted.trace;
    std::string error;
    hosted.adapter = EmulatedAdapter::Start(options, error);
    EXPECT_TRUE(hosted.adapter) << error;
    return hosted;
}

AdapterUsbClient OpenClient() {
    std::string error;
    auto client = AdapterUsbClient::Open(error);
    if (!client) {
        ADD_FAILURE() << "no adapter: " << error;
        std::abort();
    }
    return std::move(*client);
}

const Bytes kReadRegister0A = {0x08, 0x00, 0x01, 0x38, 0x0A, 0x31};

// umockdev's preload yields with usleep(0) after every forwarded call. A program that hosts the
// emulator brings its own usleep, which the preload binds to: no sleep for no time, and any
// other length sleeps at least that long.
TEST(EmulatedAdapterYield, ThePreloadBindsToTheProgramsUsleep) {
    Dl_info bound{};
    Dl_info program{};
    ASSERT_NE(::dladdr(::dlsym(RTLD_DEFAULT, "usleep"), &bound), 0);
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&Host), &program), 0);
    EXPECT_EQ(bound.dli_fbase, program.dli_fbase) << bound.dli_fname;

    using Clock = std::chrono::steady_clock;
    for (const useconds_t length : {0U, 1500U}) {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(::usleep(length), 0) << length;
        EXPECT_GE(Clock::now() - start, std::chrono::microseconds(length)) << length;
    }
}

TEST(EmulatedAdapter, WriteAndReadBackThroughLibusb) {
    Hosted hosted = Host();
    AdapterUsbClient client = OpenClient();
    const auto written = client.Run({0x01, 0x00, 0x03, 0x38, 0x1F, 0x30}, Bytes{0x30, 0x1F, 0x5A});
    const auto read = client.Run({0x08, 0x00, 0x01, 0x38, 0x1F, 0x31}, std::nullopt);
    EXPECT_EQ(written.result, 0);
    EXPECT_EQ(written.status, kStatusOk);
    EXPECT_EQ(read.data, Bytes{0x5A});
    EXPECT_EQ(read.status, kStatusOk);
    EXPECT_EQ(hosted.adapter->CameraRegister(0x1F), 0x5A);
    EXPECT_EQ(hosted.trace->Lines(),
              (std::vector<std::string>{"W 70 30 1F 5A", "R 70 31 1F : 5A"}));
    EXPECT_EQ(hosted.adapter->Statistics().submittedUrbs, 6u);
}

TEST(EmulatedAdapter, FaultsOfThisTestCaseOnly) {
    AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};
    Hosted hosted = Host(options);
    AdapterUsbClient client = OpenClient();
    const auto refused = client.Run(kReadRegister0A, std::nullopt);
    EXPECT_EQ(refused.data, Bytes{0xFF});
    EXPECT_EQ(refused.status, kStatusNoAcknowledge);
    const auto other = client.Run({0x08, 0x00, 0x01, 0x38, 0x0B, 0x31}, std::nullopt);
    EXPECT_EQ(other.status, kStatusOk);
}

TEST(EmulatedAdapter, NextCaseHasAFreshCamera) {
    Hosted hosted = Host();
    AdapterUsbClient client = OpenClient();
    const auto read = client.Run(kReadRegister0A, std::nullopt);
    EXPECT_EQ(read.data, Bytes{0x03});
    EXPECT_EQ(read.status, kStatusOk);
}

TEST(EmulatedAdapter, SeveralAdaptersOneAfterAnother) {
    for (std::uint8_t value = 1; value <= 4; ++value) {
        Hosted hosted = Host();
        AdapterUsbClient client = OpenClient();
        const auto written =
            client.Run({0x01, 0x00, 0x03, 0x38, 0x00, 0x30}, Bytes{0x30, 0x00, value});
        EXPECT_EQ(written.status, kStatusOk) << int(value);
        EXPECT_EQ(hosted.trace->Lines(),
                  std::vector<std::string>{"W 70 30 00 " + FormatHexBytes(Bytes{value})});
    }
}

TEST(EmulatedAdapter, NoAdapterShowsAnEmptyBus) {
    AdapterOptions options;
    options.noAdapter = true;
    Hosted hosted = Host(options);
    std::string error;
    EXPECT_EQ(AdapterUsbClient::CountAdapters(error), 0) << error;
}

TEST(EmulatedAdapter, SilentCameraGivesStatus5) {
    AdapterOptions options;
    options.bus.silent = true;
    Hosted hosted = Host(options);
    AdapterUsbClient client = OpenClient();
    EXPECT_EQ(client.Run(kReadRegister0A, std::nullopt).status, kStatusNoAcknowledge);
    EXPECT_EQ(hosted.trace->Lines(), std::vector<std::string>{"R 70 31 0A : NACK"});
}

TEST(EmulatedAdapter, ZeroLengthReadGivesOnlyTheStatus) {
    Hosted hosted = Host();
    AdapterUsbClient client = OpenClient();
    const auto exchange = client.Run({0x04, 0x00, 0x00, 0x38, 0x00, 0x00}, std::nullopt);
    EXPECT_EQ(exchange.result, 0);
    EXPECT_EQ(exchange.status, kStatusOk);
    // Nothing waits on the read pipe: a read there times out.
    Bytes extra;
    EXPECT_EQ(client.BulkIn(kReadPipe, 1, extra, 50), LIBUSB_ERROR_TIMEOUT);
}

TEST(EmulatedAdapter, InterleavedTwoByteReadHasNoDataPhase) {
    Hosted hosted = Host();
    AdapterUsbClient client = OpenClient();
    const auto exchange = client.Run({0x0B, 0x00, 0x02, 0x38, 0x00, 0x31}, std::nullopt);
    EXPECT_EQ(exchange.status, kStatusOk);
    EXPECT_TRUE(exchange.data.empty());
    EXPECT_EQ(hosted.trace->Lines(),
              (std::vector<std::string>{"R 70 31 00 : 80", "R 70 31 01 : 40"}));
}

TEST(EmulatedAdapter, StatusRequestedBeforeTheCommandArrivesWhenItIsDone) {
    Hosted hosted = Host();
    std::string error;
    libusb_context* context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device_handle* handle =
        libusb_open_device_with_vid_pid(context, kAdapterVendorId, kAdapterProductId);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(libusb_claim_interface(handle, 0), 0);

    std::uint8_t status = 0xEE;
    bool done = false;
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    libusb_fill_bulk_transfer(
        transfer, handle, kStatusPipe, &status, 1,
        [](libusb_transfer* t) { *static_cast<bool*>(t->user_data) = true; }, &done, 2000);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);
    std::uint8_t packet[] = {0x01, 0x00, 0x03, 0x38, 0x05, 0x30};
    std::uint8_t data[] = {0x30, 0x05, 0x09};
    int moved = 0;
    EXPECT_EQ(libusb_bulk_transfer(handle, kCommandPipe, packet, 6, &moved, 2000), 0);
    EXPECT_EQ(libusb_bulk_transfer(handle, kWritePipe, data, 3, &moved, 2000), 0);
    while (!done) {
        libusb_handle_events(context);
    }
    EXPECT_EQ(transfer->status, LIBUSB_TRANSFER_COMPLETED);
    EXPECT_EQ(transfer->actual_length, 1);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(hosted.adapter->CameraRegister(0x05), 0x09);
    libusb_free_transfer(transfer);
    libusb_release_interface(handle, 0);
    libusb_close(handle);
    libusb_exit(context);
}

TEST(EmulatedAdapter, ClaimWithKernelDriverAutoDetach) {
    Hosted hosted = Host();
    libusb_context* context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    libusb_device_handle* handle =
        libusb_open_device_with_vid_pid(context, kAdapterVendorId, kAdapterProductId);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), 0);
    EXPECT_EQ(libusb_set_auto_detach_kernel_driver(handle, 1), 0);
    EXPECT_EQ(libusb_claim_interface(handle, 0), 0);
    EXPECT_EQ(libusb_release_interface(handle, 0), 0);
    libusb_close(handle);
    libusb_exit(context);
}

TEST(EmulatedAdapter, StuckPipeEndsInALibusbTimeout) {
    AdapterOptions options;
    options.stuckPipes = {kStatusPipe};
    Hosted hosted = Host(options);
    AdapterUsbClient client = OpenClient();
    const auto exchange = client.Run(kReadRegister0A, std::nullopt, 100);
    EXPECT_EQ(exchange.result, LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(exchange.data, Bytes{0x03});
    EXPECT_FALSE(exchange.status.has_value());
}

// Data on 0x04 that no write command announced is not taken, as on the real adapter: the
// client's transfer times out and the bus sees nothing.
TEST(EmulatedAdapter, UnexpectedDataPhaseTimesOut) {
    Hosted hosted = Host();
    AdapterUsbClient client = OpenClient();
    EXPECT_EQ(client.BulkOut(kWritePipe, {0x30, 0x00, 0x01}, 100), LIBUSB_ERROR_TIMEOUT);
    // After a read command, and beyond what a write command announced.
    EXPECT_EQ(client.Run(kReadRegister0A, std::nullopt).status, kStatusOk);
    EXPECT_EQ(client.BulkOut(kWritePipe, {0x30, 0x00, 0x01}, 100), LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(client.BulkOut(kCommandPipe, {0x01, 0x00, 0x02, 0x38, 0x00, 0x30}, 100), 0);
    EXPECT_EQ(client.BulkOut(kWritePipe, {0x30, 0x00, 0x01}, 100), LIBUSB_ERROR_TIMEOUT);
    // The announced bytes still complete the command.
    EXPECT_EQ(client.BulkOut(kWritePipe, {0x30, 0x00}, 100), 0);
    Bytes status;
    EXPECT_EQ(client.BulkIn(kStatusPipe, 1, status, 100), 0);
    EXPECT_EQ(status, Bytes{kStatusOk});
    EXPECT_EQ(hosted.adapter->CameraRegister(0x00), 0x80);
    EXPECT_EQ(hosted.trace->Lines(), (std::vector<std::string>{"R 70 31 0A : 03", "W 70 30 00"}));
}

// What a command leaves unread stays queued for the next reads, whoever makes them.
TEST(EmulatedAdapter, UnreadBytesWaitForTheNextHandle) {
    Hosted hosted = Host();
    {
        AdapterUsbClient first = OpenClient();
        EXPECT_EQ(first.BulkOut(kCommandPipe, {0x08, 0x00, 0x02, 0x38, 0x0A, 0x31}, 100), 0);
    }
    AdapterUsbClient second = OpenClient();
    const auto exchange = second.Run({0x08, 0x00, 0x01, 0x38, 0x00, 0x31}, std::nullopt, 100);
    // One transfer asked for one byte and got the old command's first; never its own.
    EXPECT_EQ(exchange.data, Bytes{0x03});
    Bytes rest;
    EXPECT_EQ(second.BulkIn(kReadPipe, 64, rest, 100), 0);
    EXPECT_EQ(rest, Bytes{0x03});
    EXPECT_EQ(second.BulkIn(kReadPipe, 64, rest, 100), 0);
    EXPECT_EQ(rest, Bytes{0x80});
}

TEST(EmulatedAdapter, SecondClaimIsBusyUntilTheFirstHandleCloses) {
    Hosted hosted = Host();
    std::string error;
    {
        AdapterUsbClient first = OpenClient();
        EXPECT_FALSE(AdapterUsbClient::Open(error).has_value());
        EXPECT_EQ(error, "LIBUSB_ERROR_BUSY");
        EXPECT_EQ(first.Run(kReadRegister0A, std::nullopt).status, kStatusOk);
    }
    EXPECT_TRUE(AdapterUsbClient::Open(error).has_value()) << error;
}

TEST(EmulatedAdapter, LateStatusArrivesAfterTheClientGaveUp) {
    AdapterOptions options;
    options.lateStatusCommand = 1;
    Hosted hosted = Host(options);
    AdapterUsbClient client = OpenClient();
    const auto late = client.Run(kReadRegister0A, std::nullopt, 100);
    EXPECT_EQ(late.result, LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(late.data, Bytes{0x03});
    const auto next = client.Run({0x08, 0x00, 0x01, 0x38, 0x0B, 0x31}, std::nullopt, 100);
    EXPECT_EQ(next.result, 0);
    EXPECT_EQ(next.status, kStatusOk);  // the late one
    Bytes own;
    EXPECT_EQ(client.BulkIn(kStatusPipe, 1, own, 100), 0);
    EXPECT_EQ(own, Bytes{kStatusOk});
    EXPECT_EQ(client.BulkIn(kStatusPipe, 1, own, 100), LIBUSB_ERROR_TIMEOUT);
}

TEST(EmulatedAdapter, StateFolderKeepsStoredSettingsAcrossRestarts) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("t9l53-adapter-state-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    AdapterOptions options;
    options.stateDir = folder.string();
    {
        Hosted hosted = Host(options);
        AdapterUsbClient client = OpenClient();
        EXPECT_EQ(client.Run({0x01, 0x00, 0x03, 0x38, 0x00, 0x30}, Bytes{0x30, 0x00, 0x44}).status,
                  kStatusOk);
        EXPECT_EQ(client.Run({0x01, 0x00, 0x03, 0x38, 0xF0, 0x30}, Bytes{0x30, 0xF0, 0x01}).status,
                  kStatusOk);
        EXPECT_EQ(client.Run({0x01, 0x00, 0x03, 0x38, 0x00, 0xA6}, Bytes{0xA6, 0x00, 0x77}).status,
                  kStatusOk);
    }
    Hosted restarted = Host(options);
    EXPECT_EQ(restarted.adapter->CameraRegister(0x00), 0x44);
    AdapterUsbClient client = OpenClient();
    EXPECT_EQ(client.Run({0x08, 0x00, 0x01, 0x38, 0x00, 0xA7}, std::nullopt).data, Bytes{0x77});
    std::filesystem::remove_all(folder);
}

// What a libusb context that stays open (as the bridge's does) finds: the adapters' nodes.
std::vector<std::string> AdapterNodes(libusb_context* context) {
    std::vector<std::string> nodes;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) == 0 &&
            descriptor.idVendor == kAdapterVendorId) {
            char node[32];
            std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u",
                          libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]));
            nodes.emplace_back(node);
        }
    }
    libusb_free_device_list(list, 1);
    return nodes;
}

const Bytes kWriteRegister00 = {0x01, 0x00, 0x03, 0x38, 0x00, 0x30};

TEST(EmulatedAdapterCable, PulledAdapterFailsEveryCallAndComesBackAsANewDevice) {
    Hosted hosted = Host();
    libusb_context* context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    EXPECT_EQ(AdapterNodes(context), std::vector<std::string>{"/dev/bus/usb/001/002"});
    AdapterUsbClient before = OpenClient();
    EXPECT_EQ(before.Run(kWriteRegister00, Bytes{0x30, 0x00, 0x11}).status, kStatusOk);

    hosted.adapter->Unplug();
    EXPECT_FALSE(hosted.adapter->Plugged());
    EXPECT_FALSE(
        std::filesystem::exists(std::string(std::getenv("UMOCKDEV_DIR")) + "/dev/bus/usb/001/002"));
    EXPECT_EQ(before.Run(kWriteRegister00, Bytes{0x30, 0x00, 0x22}).result, LIBUSB_ERROR_NO_DEVICE);
    EXPECT_TRUE(AdapterNodes(context).empty());
    std::string error;
    EXPECT_EQ(AdapterUsbClient::CountAdapters(error), 0) << error;

    ASSERT_TRUE(hosted.adapter->Replug(error)) << error;
    EXPECT_EQ(hosted.adapter->DeviceNode(), "/dev/bus/usb/001/003");
    EXPECT_EQ(AdapterNodes(context), std::vector<std::string>{"/dev/bus/usb/001/003"});
    // The old handle stays dead; a new one works, and the camera kept its register.
    EXPECT_EQ(before.Run(kWriteRegister00, Bytes{0x30, 0x00, 0x33}).result, LIBUSB_ERROR_NO_DEVICE);
    AdapterUsbClient after = OpenClient();
    const auto read = after.Run({0x08, 0x00, 0x01, 0x38, 0x00, 0x31}, std::nullopt);
    EXPECT_EQ(read.data, Bytes{0x11});
    EXPECT_EQ(hosted.trace->Lines(),
              (std::vector<std::string>{"W 70 30 00 11", "R 70 31 00 : 11"}));
    libusb_exit(context);
}

TEST(EmulatedAdapterCable, PullAtATransactionCutsItAndReplugsAfterThePause) {
    AdapterOptions options;
    options.cable.unplugAt = 2;
    options.cable.replugAfter = std::chrono::milliseconds(0);
    Hosted hosted = Host(options);
    AdapterUsbClient client = OpenClient();
    EXPECT_EQ(client.Run(kWriteRegister00, Bytes{0x30, 0x00, 0x11}).status, kStatusOk);
    const auto cut = client.Run(kWriteRegister00, Bytes{0x30, 0x00, 0x22});
    EXPECT_NE(cut.result, 0);
    EXPECT_FALSE(cut.status);
    // The cut transaction never reached the bus.
    EXPECT_EQ(hosted.trace->Lines(), std::vector<std::string>{"W 70 30 00 11"});
    // The cable's thread plugs it back in at once; a few milliseconds at most.
    for (int tries = 0; tries < 5000 && !hosted.adapter->Plugged(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(hosted.adapter->Plugged());
    EXPECT_EQ(hosted.adapter->DeviceNode(), "/dev/bus/usb/001/003");
    AdapterUsbClient again = OpenClient();
    EXPECT_EQ(again.Run({0x08, 0x00, 0x01, 0x38, 0x00, 0x31}, std::nullopt).data, Bytes{0x11});
}

TEST(EmulatedAdapterCable, NoAdapterUntilPluggedIn) {
    AdapterOptions options;
    options.noAdapter = true;
    Hosted hosted = Host(options);
    std::string error;
    EXPECT_EQ(AdapterUsbClient::CountAdapters(error), 0) << error;
    ASSERT_TRUE(hosted.adapter->Replug(error)) << error;
    AdapterUsbClient client = OpenClient();
    EXPECT_EQ(client.Run(kReadRegister0A, std::nullopt).data, Bytes{0x03});
}

TEST(EmulatedAdapterCable, CameraRestartAtATransactionBringsBackTheStoredSettings) {
    AdapterOptions options;
    options.bus.cameraRestartAt = 2;
    Hosted hosted = Host(options);
    AdapterUsbClient client = OpenClient();
    EXPECT_EQ(client.Run({0x01, 0x00, 0x03, 0x38, 0x0A, 0x30}, Bytes{0x30, 0x0A, 0x7F}).status,
              kStatusOk);
    EXPECT_EQ(client.Run(kReadRegister0A, std::nullopt).data, Bytes{0x03});
}

}  // namespace
}  // namespace t9l53::emu
