// The adapter firmware, pipe bytes in and out: for each command code the packet and data phase
// the host sends, the bytes it gets back on the read and status pipes, and the transactions the
// firmware makes on the bus (as trace lines).
#include "adapter_firmware.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "hex_bytes.h"

namespace t9l53::emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct FirmwareCase {
    const char* name;
    // Six bytes: command code, data length with the high byte first, 7-bit device address, then
    // the sub-address with the low byte first. "08 00 01 38 00 31" reads one byte at 0x31 0x00.
    // The address 0x38 shows in the trace shifted left by one, as 70.
    const char* packet;
    std::optional<const char*> writeData;  // none: the command takes no data phase
    const char* readData;                  // what pipe 0x86 offers ("" for nothing)
    std::uint8_t status;
    std::vector<std::string> trace;
    BusOptions options = {};
};

void PrintTo(const FirmwareCase& c, std::ostream* os) {
    *os << c.name;
}

// An empty text stands for no bytes and never reaches the parser. Malformed text makes value()
// throw, so a typing error in a case cannot pass as empty data.
Bytes Hex(const char* text) {
    return std::string_view(text).empty() ? Bytes{} : ParseHexBytes(text).value();
}

BusOptions Silent() {
    BusOptions options;
    options.silent = true;
    return options;
}

// The camera refuses a transaction whose bytes sent begin with this prefix and acknowledges the
// others.
BusOptions NackOn(Bytes prefix) {
    BusOptions options;
    options.nackPrefixes = {std::move(prefix)};
    return options;
}

class FirmwareCommandTest : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareCommandTest, PipesAndBus) {
    const FirmwareCase& c = GetParam();
    auto trace = std::make_shared<MemoryTrace>();
    // The case table is shared and constant, so the trace is attached to a copy of the options.
    BusOptions options = c.options;
    options.trace = trace;
    I2cBus bus(options);
    AdapterFirmware firmware(bus);

    firmware.HostOut(kCommandPipe, Hex(c.packet));
    // For a command with a data phase, the status may come only after the data. WriteNothing has
    // an empty text here rather than none: it still sends a transfer of zero bytes, and that
    // completes the command.
    if (c.writeData) {
        EXPECT_FALSE(firmware.HasInData(kStatusPipe)) << "status before the data phase";
        firmware.HostOut(kWritePipe, Hex(*c.writeData));
    }
    const Bytes expectedRead = Hex(c.readData);
    // HostIn gives nullopt when nothing is queued, not an empty vector, so the cases without read
    // data rely on the HasInData check below.
    if (!expectedRead.empty()) {
        EXPECT_EQ(firmware.HostIn(kReadPipe, 512), expectedRead);
    }
    EXPECT_FALSE(firmware.HasInData(kReadPipe));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 512), Bytes{c.status});
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
    EXPECT_EQ(trace->Lines(), c.trace);
}

// Interleaved commands make one transaction per group and count the sub-address up with carry:
// 0x31 0xFF is followed by 0x32 0x00. A read that is not acknowledged still delivers its full
// length, with FF for the missing bytes, so the host's read completes and the status 5 tells of
// the failure. Four bytes do not fill groups of three, and a length of 0x0401 is 1025 bytes; both
// get status 11 without touching the bus.
const FirmwareCase kFirmwareCases[] = {
    {"Write2ByteSubAddress", "01 00 04 38 34 12", "12 34 AA BB", "", 0, {"W 70 12 34 AA BB"}},
    {"Write1ByteSubAddress", "01 00 02 38 34 12", "34 AA", "", 0, {"W 70 34 AA"}},
    {"WriteRegister", "01 00 03 38 1F 30", "30 1F 80", "", 0, {"W 70 30 1F 80"}},
    {"WriteNothing", "01 00 00 38 00 00", "", "", 0, {"W 70"}},
    {"WriteInterleaved1",
     "03 00 06 38 10 00",
     "10 01 11 02 12 03",
     "",
     0,
     {"W 70 10 01", "W 70 11 02", "W 70 12 03"}},
    {"WriteInterleaved2",
     "0A 00 06 38 FF 00",
     "00 FF 07 01 00 08",
     "",
     0,
     {"W 70 00 FF 07", "W 70 01 00 08"}},
    {"WriteMode1", "0C 00 03 38 00 00", "30 05 07", "", 0, {"W 70 30 05 07"}},
    {"WriteMode2", "0F 00 03 38 34 12", "12 34 AA", "", 0, {"W 70 12 34 AA"}},
    {"WriteMode3", "11 00 02 38 00 00", "30 06", "", 0, {"W 70 30 06"}},
    {"ReadPlain", "04 00 02 38 00 00", std::nullopt, "80 40", 0, {"R 70 : 80 40"}},
    {"ReadNothingGivesOnlyTheStatus", "04 00 00 38 00 00", std::nullopt, "", 0, {"R 70 :"}},
    {"Read1ByteSubAddress",
     "05 00 10 38 25 00",
     std::nullopt,
     "54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31",
     0,
     {"R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31"}},
    {"ReadInterleaved1",
     "06 00 02 38 25 00",
     std::nullopt,
     "54 FF",
     0,
     {"R 70 25 : 54", "R 70 26 : FF"}},
    {"Read2ByteSubAddress", "08 00 01 38 00 31", std::nullopt, "80", 0, {"R 70 31 00 : 80"}},
    {"ReadInterleaved2SendsNoData",
     "0B 00 02 38 FF 31",
     std::nullopt,
     "",
     0,
     {"R 70 31 FF : 01", "R 70 32 00 : FF"}},
    {"ReadMode1", "0D 00 01 38 00 00", std::nullopt, "80", 0, {"R 70 : 80"}},
    {"BusState", "0E 00 01 00 00 00", std::nullopt, "03", 0, {}},
    {"ReadMode2", "10 00 01 38 01 31", std::nullopt, "40", 0, {"R 70 31 01 : 40"}},
    {"ReadMode3", "12 00 01 38 00 00", std::nullopt, "80", 0, {"R 70 : 80"}},
    {"NackOnRead", "08 00 02 38 00 31", std::nullopt, "FF FF", 5, {"R 70 31 00 : NACK"}, Silent()},
    {"NackOnWrite", "01 00 03 38 00 30", "30 00 01", "", 5, {"W 70 30 00 01 NACK"}, Silent()},
    {"BusStateWithSilentCamera", "0E 00 01 00 00 00", std::nullopt, "03", 0, {}, Silent()},
    {"OtherDeviceAddress", "08 00 01 39 00 31", std::nullopt, "FF", 5, {"R 72 31 00 : NACK"}},
    {"InterleavedWriteStopsAtFirstNack",
     "03 00 06 38 10 00",
     "10 01 11 02 12 03",
     "",
     5,
     {"W 70 10 01", "W 70 11 02 NACK"},
     NackOn({0x11})},
    {"InterleavedReadStopsAtFirstNack",
     "06 00 03 38 25 00",
     std::nullopt,
     "54 FF FF",
     5,
     {"R 70 25 : 54", "R 70 26 : NACK"},
     NackOn({0x26})},
    {"UnknownCommandCode", "02 00 00 38 00 00", std::nullopt, "", 11, {}},
    {"InterleavedWriteOfPartGroups", "0A 00 04 38 00 00", "30 00 01 02", "", 11, {}},
    {"DataLengthBeyondTheBuffer", "04 04 01 38 00 00", std::nullopt, "", 11, {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, FirmwareCommandTest, ::testing::ValuesIn(kFirmwareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdapterFirmware, EveryCodeOutsideTheTableGetsCommandError) {
    I2cBus bus;
    AdapterFirmware firmware(bus);
    // These 15 codes have a command, which leaves 241 to be rejected.
    const std::uint8_t known[] = {1, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (int code = 0; code < 256; ++code) {
        if (std::find(std::begin(known), std::end(known), code) != std::end(known)) {
            continue;
        }
        const Bytes packet = {static_cast<std::uint8_t>(code), 0, 0, 0x38, 0, 0};
        firmware.HostOut(kCommandPipe, packet);
        // Taking the status in each round also empties the queue, so the next round cannot pass on
        // an old one.
        EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusCommandError}) << code;
    }
    EXPECT_EQ(bus.CameraTransactions(), 0u);
}

TEST(AdapterFirmware, PacketOfTheWrongSizeGetsCommandError) {
    I2cBus bus;
    AdapterFirmware firmware(bus);
    // One byte short, one byte over, and empty.
    for (const char* packet : {"08 00 01 38 00", "08 00 01 38 00 31 00", ""}) {
        firmware.HostOut(kCommandPipe, Hex(packet));
        EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusCommandError}) << packet;
        EXPECT_FALSE(firmware.HasInData(kReadPipe));
    }
}

TEST(AdapterFirmware, WriteDataPhaseMayComeInPieces) {
    I2cBus bus;
    AdapterFirmware firmware(bus);
    firmware.HostOut(kCommandPipe, Hex("01 00 03 38 05 30"));
    // Two of the three announced bytes: the firmware must keep waiting, with no status, until the
    // third arrives.
    firmware.HostOut(kWritePipe, Hex("30 05"));
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), std::nullopt);
    firmware.HostOut(kWritePipe, Hex("42"));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusOk});
    EXPECT_EQ(bus.Camera().Register(0x05), 0x42);
}

TEST(AdapterFirmware, ReadPipeGivesWhatTheHostAsksForInTurn) {
    I2cBus bus;
    AdapterFirmware firmware(bus);
    // Three bytes are fetched two at a time: a full transfer, then a short one with the remaining
    // byte, then nothing.
    firmware.HostOut(kCommandPipe, Hex("08 00 03 38 00 31"));
    EXPECT_EQ(firmware.HostIn(kReadPipe, 2), Hex("80 40"));
    EXPECT_EQ(firmware.HostIn(kReadPipe, 2), Hex("01"));
    EXPECT_EQ(firmware.HostIn(kReadPipe, 2), std::nullopt);
}

TEST(AdapterFirmware, UnreadBytesStayQueuedAcrossCommandsOneCommandPerTransfer) {
    I2cBus bus;
    AdapterFirmware firmware(bus);
    // Three commands are sent before the host reads anything, so their data and statuses have to
    // wait in order.
    firmware.HostOut(kCommandPipe, Hex("08 00 03 38 00 31"));
    firmware.HostOut(kCommandPipe, Hex("08 00 01 38 01 31"));
    firmware.HostOut(kCommandPipe, Hex("01 00 03 38 05 30"));
    EXPECT_TRUE(firmware.HostOut(kWritePipe, Hex("30 05 42")));
    // Asking for more never reaches into the next command's bytes.
    EXPECT_EQ(firmware.HostIn(kReadPipe, 64), Hex("80 40 01"));
    EXPECT_EQ(firmware.HostIn(kReadPipe, 64), Hex("40"));
    EXPECT_EQ(firmware.HostIn(kReadPipe, 64), std::nullopt);
    // Although 64 bytes are asked for, each transfer brings the one status byte of a single
    // command.
    for (int command = 0; command < 3; ++command) {
        EXPECT_EQ(firmware.HostIn(kStatusPipe, 64), Bytes{kStatusOk}) << command;
    }
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
}

TEST(AdapterFirmware, WriteDataNobodyAnnouncedIsNotTaken) {
    I2cBus bus;
    AdapterFirmware firmware(bus);
    // No command at all, and a read command, wait for no data phase.
    EXPECT_FALSE(firmware.HostOut(kWritePipe, Hex("30 00 01")));
    // Even an empty transfer is turned away when no command is waiting for data.
    EXPECT_FALSE(firmware.HostOut(kWritePipe, Hex("")));
    firmware.HostOut(kCommandPipe, Hex("08 00 01 38 00 31"));
    EXPECT_FALSE(firmware.HostOut(kWritePipe, Hex("30 00 01")));
    EXPECT_EQ(firmware.HostIn(kReadPipe, 1), Hex("80"));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusOk});
    EXPECT_EQ(bus.Camera().Register(0x00), 0x80);

    // More bytes than the header announced: not taken; the announced ones are.
    firmware.HostOut(kCommandPipe, Hex("01 00 02 38 00 30"));
    // The oversized transfer is refused as a whole and the command goes on waiting, so the correct
    // data can still follow.
    EXPECT_FALSE(firmware.HostOut(kWritePipe, Hex("30 00 01")));
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
    EXPECT_TRUE(firmware.HostOut(kWritePipe, Hex("30 00")));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusOk});
    EXPECT_FALSE(firmware.HostOut(kWritePipe, Hex("01")));
    // The two bytes accepted name register 0x00 but carry no value for it, so it keeps its 0x80.
    EXPECT_EQ(bus.Camera().Register(0x00), 0x80);
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
}

TEST(AdapterFirmware, LateStatusArrivesWhenTheHostGivesUpAndKeepsTheOrder) {
    auto trace = std::make_shared<MemoryTrace>();
    BusOptions options;
    options.trace = trace;
    // With only this read refused, the late status differs from the two around it, so the order in
    // which they arrive can be checked.
    options.nackPrefixes = {{0x31, 0x0A}};
    I2cBus bus(options);
    // The 2 picks the second command as the one whose status is held back.
    AdapterFirmware firmware(bus, 2);
    firmware.HostOut(kCommandPipe, Hex("08 00 01 38 00 31"));  // 1: in time
    EXPECT_EQ(firmware.HostIn(kReadPipe, 1), Hex("80"));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusOk});

    firmware.HostOut(kCommandPipe, Hex("08 00 01 38 0A 31"));  // 2: late, not acknowledged
    EXPECT_EQ(firmware.HostIn(kReadPipe, 1), Hex("FF"));       // its data comes in time
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), std::nullopt);
    firmware.HostOut(kCommandPipe, Hex("08 00 01 38 01 31"));  // 3: queued behind it
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));

    firmware.HostGaveUp(kReadPipe);  // not the pipe the late status waits on
    EXPECT_FALSE(firmware.HasInData(kStatusPipe));
    // Giving up on the status pipe releases the late status. The third command's status was held
    // behind it and must follow, never overtake it, or the host would match it to the wrong
    // command.
    firmware.HostGaveUp(kStatusPipe);
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusNoAcknowledge});
    EXPECT_EQ(firmware.HostIn(kStatusPipe, 1), Bytes{kStatusOk});
    EXPECT_EQ(firmware.HostIn(kReadPipe, 1), Hex("40"));
    // Only the status was late: all three reads took place on the bus, in the order sent.
    EXPECT_EQ(trace->Lines(), (std::vector<std::string>{"R 70 31 00 : 80", "R 70 31 0A : NACK",
                                                        "R 70 31 01 : 40"}));
}

}  // namespace
}  // namespace t9l53::emu
