// The maker's dongle as the program meets it: this test runs under t9l53-emulate, which writes
// every I2C transaction of the camera's bus to the trace file as it happens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::ifstream file(LINK_EMULATE_TRACE);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

using BridgeUnderEmulateTest = testing::LinkSession;

TEST_F(BridgeUnderEmulateTest, TheFiveAccessesPutTheirSubAddressesOnTheBus) {
    ASSERT_EQ(Connect("dongle = I2CKESTRONEL\n"), 0);
    ASSERT_THAT(messages, IsEmpty());
    std::uint8_t value = 0;
    SerialNumber serial{};
    EepromChunk chunk;
    chunk.fill(0x5C);
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(WriteCameraRegister(0xFF, 0x07), kAccessOk);
    EXPECT_EQ(ReadSerialNumber(serial), kAccessOk);
    EXPECT_EQ(WriteEepromPage(0xA1, 0x10, chunk), kAccessOk);
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, chunk), kAccessOk);
    EXPECT_THAT(TraceLines(),
                ElementsAre(StartsWith("R 70 31 00 : "), "W 70 30 FF 07",
                            "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31",
                            "W 70 A0 10 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C",
                            "R 70 A1 10 : 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C 5C"));
}

}  // namespace
}  // namespace t9l53
