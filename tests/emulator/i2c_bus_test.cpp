// Routing by device address and the faults of the bus, checked through the trace lines.
#include <gtest/gtest.h>

#include <memory>

#include "bus_script.h"

namespace t9l53::emu {
namespace {

struct FaultCase {
    const char* name;
    BusOptions options;
    std::vector<std::string> script;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

BusOptions WithAddress(std::uint8_t address) {
    BusOptions options;
    options.cameraAddress = address;
    return options;
}

BusOptions Silent() {
    BusOptions options;
    options.silent = true;
    return options;
}

BusOptions WithNackPrefixes(std::vector<std::vector<std::uint8_t>> prefixes) {
    BusOptions options;
    options.nackPrefixes = std::move(prefixes);
    return options;
}

BusOptions WithIgnorePrefixes(std::vector<std::vector<std::uint8_t>> prefixes) {
    BusOptions options;
    options.ignorePrefixes = std::move(prefixes);
    return options;
}

BusOptions WithNackAfter(std::uint64_t count) {
    BusOptions options;
    options.nackAfter = count;
    return options;
}

class BusFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BusFaultTest, TracesExactlyTheScript) {
    auto trace = std::make_shared<MemoryTrace>();
    BusOptions options = GetParam().options;
    options.trace = trace;
    I2cBus bus(options);
    EXPECT_EQ(test::RunScript(bus, *trace, GetParam().script), GetParam().script);
}

const FaultCase kFaultCases[] = {
    {"OnlyTheCameraAddressAnswers",
     {},
     {"W 72 30 00 01 NACK", "R 72 31 00 : NACK", "R 00 : NACK", "R 70 31 00 : 80"}},
    {"OtherAddress",
     WithAddress(0x42),
     {"W 70 30 00 01 NACK", "R 70 31 00 : NACK", "W 42 30 00 01", "R 42 31 00 : 01"}},
    {"SilentCameraAnswersNothing", Silent(), {"W 70 NACK", "R 70 31 FF : NACK", "R 70 : NACK"}},
    {"NackPrefixRefusesMatchingTransactionsOnly",
     WithNackPrefixes({{0x31, 0x0A}}),
     {"R 70 31 0A : NACK", "R 70 31 0B : 03", "W 70 31 0A NACK", "W 70 30 0A 05",
      "R 70 31 09 : 80 05", "R 70 31 : FF"}},
    {"SeveralNackPrefixes",
     WithNackPrefixes({{0x30}, {0xA1, 0x00}}),
     {"W 70 30 00 01 NACK", "R 70 31 00 : 80", "R 70 A1 00 : NACK", "R 70 A1 10 : 81"}},
    {"RefusedWriteChangesNothing",
     WithNackPrefixes({{0x30, 0x00}}),
     {"W 70 30 00 11 NACK", "R 70 31 00 : 80"}},
    {"NackAfterCountsTransactionsToTheCamera",
     WithNackAfter(2),
     {"W 74 NACK", "W 70 30 00 11", "R 70 31 00 : 11", "R 70 31 00 : NACK", "W 70 NACK"}},
    {"NackAfterZeroRefusesAll", WithNackAfter(0), {"R 70 : NACK"}},
    {"IgnoredWriteIsAcknowledgedAndKeptNowhere",
     WithIgnorePrefixes({{0x30, 0x00}, {0xA4, 0x50}}),
     {"W 70 30 00 11", "R 70 31 00 : 80", "W 70 30 01 22", "R 70 31 01 : 22", "W 70 A4 50 5A 5A",
      "R 70 A5 50 : C1 C8", "R 70 31 00 : 80"}},
};

INSTANTIATE_TEST_SUITE_P(Bus, BusFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(I2cBus, RefusedReadGivesUndrivenBytes) {
    I2cBus bus(Silent());
    std::uint8_t read[3] = {1, 2, 3};
    const std::uint8_t sub[] = {0x31, 0x00};
    EXPECT_FALSE(bus.WriteRead(0x70, sub, read));
    EXPECT_EQ(read[0], 0xFF);
    EXPECT_EQ(read[2], 0xFF);
}

TEST(I2cBus, CountsTransactionsAddressedToTheCamera) {
    I2cBus bus(WithNackPrefixes({{0x30}}));
    const std::uint8_t write[] = {0x30, 0x00, 0x01};
    EXPECT_FALSE(bus.Write(0x70, write));
    EXPECT_FALSE(bus.Write(0x20, write));
    std::uint8_t value = 0;
    EXPECT_TRUE(bus.Read(0x70, std::span(&value, 1)));
    EXPECT_EQ(bus.CameraTransactions(), 2u);
}

TEST(I2cBus, WorksWithoutTrace) {
    I2cBus bus;
    const std::uint8_t write[] = {0x30, 0x05, 0x07};
    EXPECT_TRUE(bus.Write(0x70, write));
    EXPECT_EQ(bus.Camera().Register(0x05), 0x07);
}

}  // namespace
}  // namespace t9l53::emu
