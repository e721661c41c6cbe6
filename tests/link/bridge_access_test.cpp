// The maker's dongle through a recording bridge table: calls, arguments and statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bridge_link.h"
#include "camera_link.h"
#include "link_state.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct FakeBridge {
    std::int32_t initResult = 0;
    std::int16_t transferStatus = 0;
    std::vector<std::string> calls;
};
FakeBridge* fake = nullptr;

std::string Format(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Bytes(const std::uint8_t* data, std::int32_t length) {
    std::string text;
    for (std::int32_t i = 0; i < length; ++i) {
        text += Format(i ? " %02X" : "%02X", data[i]);
    }
    return text;
}

constexpr BridgeFunctions kRecordingBridge{
    [](std::uint8_t address, std::int32_t bitRate, std::int32_t third) {
        fake->calls.push_back(Format("IICInit %02X %d %d", address, bitRate, third));
        return fake->initResult;
    },
    [](std::uint32_t handle, std::uint8_t address) {
        fake->calls.push_back(Format("SetAddress %u %02X", handle, address));
    },
    [](std::uint32_t handle, std::uint8_t width, std::uint16_t subAddress, const std::uint8_t* data,
       std::int32_t length, std::uint8_t mode) {
        fake->calls.push_back(
            Format("SendSub %u %u %04X %d %u ", handle, width, subAddress, length, mode) +
            Bytes(data, length));
        return fake->transferStatus;
    },
    [](std::uint32_t handle, std::uint8_t width, std::uint16_t subAddress, std::uint8_t* data,
       std::int32_t length, std::uint8_t mode) {
        fake->calls.push_back(
            Format("ReceiveSub %u %u %04X %d %u", handle, width, subAddress, length, mode));
        for (std::int32_t i = 0; i < length; ++i) {
            data[i] = static_cast<std::uint8_t>(0x40 + i);
        }
        return fake->transferStatus;
    },
    [](std::uint32_t handle) { fake->calls.push_back(Format("IICClose %u", handle)); },
};

class BridgeAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = &bridge_;
        previous_ = SetBridgeFunctions(&kRecordingBridge);
    }
    void TearDown() override {
        SetBridgeFunctions(previous_);
        fake = nullptr;
    }

    ScopedLinkState link_;  // the test's own, fresh
    FakeBridge bridge_;
    const BridgeFunctions* previous_ = nullptr;
};

TEST_F(BridgeAccessTest, EachAccessOpensAddressesTransfersAndCloses) {
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(value, 0x40);
    EXPECT_THAT(bridge_.calls, ElementsAre("IICInit 70 100000 1000", "SetAddress 0 70",
                                           "ReceiveSub 0 2 3100 1 0", "IICClose 0"));
}

TEST_F(BridgeAccessTest, SubAddressesWidthsAndDataOfTheFiveAccesses) {
    std::uint8_t value = 0;
    SerialNumber serial{};
    EepromChunk chunk{};
    EepromChunk data{};
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(WriteCameraRegister(0xFF, 0x5A), kAccessOk);
    EXPECT_EQ(ReadCameraRegister(0x2B, value), kAccessOk);
    EXPECT_EQ(ReadSerialNumber(serial), kAccessOk);
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, chunk), kAccessOk);
    EXPECT_EQ(WriteEepromPage(0xA1, 0x10, data), kAccessOk);
    std::vector<std::string> transfers;
    for (const auto& call : bridge_.calls) {
        if (call.starts_with("SendSub") || call.starts_with("ReceiveSub")) {
            transfers.push_back(call);
        }
    }
    EXPECT_THAT(
        transfers,
        ElementsAre("SendSub 0 2 30FF 1 0 5A", "ReceiveSub 0 2 312B 1 0",
                    "ReceiveSub 0 1 0025 16 0", "ReceiveSub 0 2 A110 16 0",
                    "SendSub 0 2 A010 16 0 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
    EXPECT_EQ(serial[15], 0x4F);
    EXPECT_EQ(chunk[0], 0x40);
}

TEST_F(BridgeAccessTest, AFailedOpenIsFollowedByNoOtherBridgeCall) {
    bridge_.initResult = -1;
    std::uint8_t value = 0x77;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(value, 0x77);
    EXPECT_THAT(bridge_.calls, ElementsAre("IICInit 70 100000 1000"));
}

TEST_F(BridgeAccessTest, AnyOtherHandleThanZeroIsAFailureToo) {
    bridge_.initResult = 3;
    EXPECT_EQ(WriteCameraRegister(0x10, 1), kAccessFailed);
    EXPECT_THAT(bridge_.calls, ElementsAre("IICInit 70 100000 1000"));
}

TEST_F(BridgeAccessTest, TransferStatusesAreSignExtendedAndMarked) {
    struct Case {
        std::int16_t bridgeStatus;
        AccessStatus expected;
    };
    for (const Case entry : {Case{0, 0}, Case{5, 0x1005}, Case{-1, -1}, Case{33, 0x1021},
                             Case{0x1000, 0x1000}, Case{-32768, -28672}}) {
        SCOPED_TRACE(entry.bridgeStatus);
        bridge_.transferStatus = entry.bridgeStatus;
        bridge_.calls.clear();
        EXPECT_EQ(WriteCameraRegister(0x10, 1), entry.expected);
        // The dongle is closed whatever the transfer returned.
        ASSERT_FALSE(bridge_.calls.empty());
        EXPECT_EQ(bridge_.calls.back(), "IICClose 0");
    }
}

}  // namespace
}  // namespace t9l53
