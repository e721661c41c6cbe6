// The maker's dongle end to end: the link, the real bridge library and libusb against the
// emulated adapter and camera (served in this process under umockdev's preload).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge_link.h"
#include "camera_state.h"
#include "emulated_adapter.h"
#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Forwards to the bridge library and notes the name of every call.
std::vector<std::string>* bridgeCalls = nullptr;
const BridgeFunctions kNotingBridge{
    [](std::uint8_t address, std::int32_t bitRate, std::int32_t third) {
        bridgeCalls->push_back("IICInit");
        return BusBridgeFunctions().IICInit(address, bitRate, third);
    },
    [](std::uint32_t handle, std::uint8_t address) {
        bridgeCalls->push_back("SetAddress");
        BusBridgeFunctions().SetAddress(handle, address);
    },
    [](std::uint32_t handle, std::uint8_t width, std::uint16_t subAddress, const std::uint8_t* data,
       std::int32_t length, std::uint8_t mode) {
        bridgeCalls->push_back("SendSub");
        return BusBridgeFunctions().SendSub(handle, width, subAddress, data, length, mode);
    },
    [](std::uint32_t handle, std::uint8_t width, std::uint16_t subAddress, std::uint8_t* data,
       std::int32_t length, std::uint8_t mode) {
        bridgeCalls->push_back("ReceiveSub");
        return BusBridgeFunctions().ReceiveSub(handle, width, subAddress, data, length, mode);
    },
    [](std::uint32_t handle) {
        bridgeCalls->push_back("IICClose");
        BusBridgeFunctions().IICClose(handle);
    },
};

class BridgeEmulatedTest : public testing::LinkSession {
  protected:
    void SetUp() override {
        LinkSession::SetUp();
        bridgeCalls = &calls_;
        previous_ = SetBridgeFunctions(&kNotingBridge);
    }
    void TearDown() override {
        SetBridgeFunctions(previous_);
        bridgeCalls = nullptr;
        adapter_.reset();
        LinkSession::TearDown();
    }
    void Attach(emu::AdapterOptions options = {}) {
        options.bus.trace = trace_;
        std::string error;
        adapter_ = emu::EmulatedAdapter::Start(options, error);
        ASSERT_TRUE(adapter_) << error;
        ASSERT_EQ(Connect("dongle = I2CKESTRONEL\n"), 0);
        ASSERT_THAT(messages, IsEmpty());
    }
    std::vector<std::string> Trace() const { return trace_->Lines(); }

    std::vector<std::string> calls_;
    std::unique_ptr<emu::EmulatedAdapter> adapter_;

  private:
    std::shared_ptr<emu::MemoryTrace> trace_ = std::make_shared<emu::MemoryTrace>();
    const BridgeFunctions* previous_ = nullptr;
};

TEST_F(BridgeEmulatedTest, EachAccessSendsItsSubAddressBytes) {
    Attach();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(value, emu::FactoryRegisters()[0x00]);
    EXPECT_EQ(WriteCameraRegister(0xFF, 0x42), kAccessOk);
    SerialNumber serial{};
    EXPECT_EQ(ReadSerialNumber(serial), kAccessOk);
    EXPECT_EQ(std::string(serial.begin(), serial.end()), "T9L53EMU00000001");
    EepromChunk written{};
    for (std::size_t i = 0; i < written.size(); ++i) {
        written[i] = static_cast<std::uint8_t>(0x10 + i);
    }
    EXPECT_EQ(WriteEepromPage(0xA1, 0x10, written), kAccessOk);
    EepromChunk read{};
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, read), kAccessOk);
    EXPECT_EQ(read, written);

    const auto trace = Trace();
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_TRUE(trace[0].starts_with("R 70 31 00 : ")) << trace[0];
    EXPECT_EQ(trace[1], "W 70 30 FF 42");
    EXPECT_EQ(trace[2], "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31");
    EXPECT_EQ(trace[3], "W 70 A0 10 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    EXPECT_EQ(trace[4], "R 70 A1 10 : 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    // Opened, addressed, used once and closed for every access.
    for (std::size_t access = 0; access < 5; ++access) {
        EXPECT_EQ(calls_[access * 4], "IICInit");
        EXPECT_EQ(calls_[access * 4 + 1], "SetAddress");
        EXPECT_EQ(calls_[access * 4 + 3], "IICClose");
    }
    EXPECT_EQ(calls_.size(), 20u);
}

TEST_F(BridgeEmulatedTest, TheDeviceAddressOfTheSettingsIsUsed) {
    emu::AdapterOptions options;
    options.bus.cameraAddress = 0x36;
    options.bus.trace = nullptr;
    std::string error;
    Attach(options);
    FreshLink();
    ASSERT_EQ(Connect("dongle = I2CKESTRONEL\ndevice = 0x36\n"), 0);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0xFE, value), kAccessOk);
    EXPECT_EQ(value, emu::kFirmwareMinor);
    EXPECT_THAT(Trace(), ElementsAre("R 36 31 FE : 17"));
}

TEST_F(BridgeEmulatedTest, ASilentCameraGivesTheBridgesTimeOutStatus) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    Attach(options);
    std::uint8_t value = 0x5A;
    EXPECT_EQ(ReadCameraRegister(0x00, value), 0x1005);
    EXPECT_EQ(WriteCameraRegister(0x00, 1), 0x1005);
    EXPECT_THAT(calls_, ElementsAre("IICInit", "SetAddress", "ReceiveSub", "IICClose", "IICInit",
                                    "SetAddress", "SendSub", "IICClose"));
}

TEST_F(BridgeEmulatedTest, NoAdapterFailsWithNoBridgeCallAfterTheOpen) {
    emu::AdapterOptions options;
    options.noAdapter = true;
    Attach(options);
    testing::ExpectEveryAccessFails();
    EXPECT_THAT(calls_, ElementsAre("IICInit", "IICInit", "IICInit", "IICInit", "IICInit"));
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(BridgeEmulatedTest, ANackOnOneRegisterFailsOnlyThatAccess) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};
    Attach(options);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x0A, value), 0x1005);
    EXPECT_EQ(ReadCameraRegister(0x0B, value), kAccessOk);
}

// A cable pulled during an access: that access and the next ones say the adapter was
// unplugged, and once it is plugged in again (a new device number) the connection step finds it.
TEST_F(BridgeEmulatedTest, AnUnplugFailsItsAccessAsUnpluggedAndTheReplugIsFoundAgain) {
    emu::AdapterOptions options;
    options.cable.unplugAt = 2;
    Attach(options);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(WriteCameraRegister(0x01, 0x22), 0x1019);  // the bridge's code 25
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterUnplugged);
    EXPECT_THAT(Link().LastCauseText(), ::testing::StartsWith("adapter unplugged"));
    // Until the connection step runs again, accesses say so without touching the bridge.
    EXPECT_EQ(ReadCameraRegister(0x01, value), kAccessFailed);
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterUnplugged);

    std::string error;
    ASSERT_TRUE(adapter_->Replug(error)) << error;
    EXPECT_EQ(adapter_->DeviceNode(), "/dev/bus/usb/001/003");
    EXPECT_EQ(ReadCameraRegister(0x01, value), kAccessFailed);
    EXPECT_EQ(Link().Reconnect().outcome, ConnectOutcome::Connected);
    EXPECT_EQ(ReadCameraRegister(0x01, value), kAccessOk);
    EXPECT_EQ(value, 0x40);  // the write the pull cut never reached the camera
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 00 : 80", "R 70 31 01 : 40"));
    EXPECT_THAT(calls_, ElementsAre("IICInit", "SetAddress", "ReceiveSub", "IICClose", "IICInit",
                                    "SetAddress", "SendSub", "IICClose", "IICInit", "SetAddress",
                                    "ReceiveSub", "IICClose"));
}

// An unplug while nothing runs: the next access finds the handle gone, the one after the
// replug works; the connection step taken again finds the new device too.
TEST_F(BridgeEmulatedTest, AnUnplugWhileIdleAndAReconnectAfterTheReplug) {
    Attach();
    adapter_->Unplug();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterMissing);
    std::string error;
    ASSERT_TRUE(adapter_->Replug(error)) << error;
    EXPECT_EQ(Link().Reconnect().outcome, ConnectOutcome::Connected);
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 00 : 80"));
}

}  // namespace
}  // namespace t9l53
