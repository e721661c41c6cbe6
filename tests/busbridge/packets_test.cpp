// The adapter's command packets, data phases and status handling of one device object, checked
// byte by byte against recorded pipe transfers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "iic_usb.h"
#include "last_error.h"
#include "recording_pipes.h"

namespace busbridge {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::PipeCall;
using testing::PipeFault;
using testing::ScopedScriptedAdapter;
using testing::ScriptedAdapter;

// The 8-bit write address; the headers below carry it shifted right by one, as 0x38.
constexpr std::uint8_t kCamera = 0x70;

// Works on a device object directly, without handles or exports, so packets can be checked for
// internal kinds that no export selects. Only the process-wide error code has to be reset between
// tests.
class BridgePacketTest : public ::testing::Test {
  protected:
    void SetUp() override { LastErrorCode = 0; }

    // The transfers of the last operation, as (pipe, bytes or requested length) pairs.
    std::vector<std::uint8_t> Pipes() const {
        // The list holds every pipe call in order, including the extra reads that empty the pipes
        // after a failed transaction.
        std::vector<std::uint8_t> pipes;
        for (const PipeCall& call : adapter.calls) {
            pipes.push_back(call.pipe);
        }
        return pipes;
    }

    ScriptedAdapter adapter;
    // Must stand before the device, which opens its pipes while it is being constructed; the other
    // way round it would not get the scripted adapter. Destruction in reverse order closes the
    // device first.
    ScopedScriptedAdapter installed{adapter};
    IIC_USB device{kCamera};
};

struct WriteCase {
    std::string name;
    // Chooses the command byte and also how the sub-address is woven into the data phase; several
    // kinds share one command.
    std::uint8_t kind;
    std::uint16_t subAddress;
    Bytes data;
    // Its length byte counts the data phase, not the caller's bytes: three bytes sent interleaved
    // with one-byte sub-addresses give 6.
    Bytes header;
    Bytes dataPhase;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class BridgeWritePacketTest : public BridgePacketTest,
                              public ::testing::WithParamInterface<WriteCase> {};

// A write is three pipe calls in fixed order. A write of no bytes still makes all three, with an
// empty data phase.
TEST_P(BridgeWritePacketTest, HeaderThenDataPhaseThenStatus) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(device.SendData(c.kind, c.subAddress, c.data.data(),
                              static_cast<std::int32_t>(c.data.size())),
              0);
    // Stops here if a step is missing, because the checks below index all three calls.
    ASSERT_EQ(adapter.calls.size(), 3u);
    EXPECT_EQ(adapter.calls[0].pipe, kCommandPipe);
    EXPECT_THAT(adapter.calls[0].written, ElementsAreArray(c.header));
    EXPECT_EQ(adapter.calls[1].pipe, kWriteDataPipe);
    EXPECT_THAT(adapter.calls[1].written, ElementsAreArray(c.dataPhase));
    EXPECT_EQ(adapter.calls[2].pipe, kStatusPipe);
    // The adapter answers with one byte, which becomes the result of the call.
    EXPECT_EQ(adapter.calls[2].requested, 1u);
}

// Kinds 0, 1 and 3 all send command 0x01 and differ only in how many sub-address bytes lead the
// data. Interleaved kinds put a sub-address before every byte and count it up: with one byte, 0xFF
// is followed by 0x00 and no carry is sent; with two bytes, 0x00FF becomes 0x0100 and 0xFFFF wraps
// to 0x0000.
INSTANTIATE_TEST_SUITE_P(
    EveryWriteKind, BridgeWritePacketTest,
    ::testing::Values(
        WriteCase{"Plain", 0, 0x1234, {0xAA, 0xBB}, {0x01, 0, 2, 0x38, 0x34, 0x12}, {0xAA, 0xBB}},
        WriteCase{"SubAddress8", 1, 0x1234, {0xAA}, {0x01, 0, 2, 0x38, 0x34, 0x12}, {0x34, 0xAA}},
        WriteCase{"Interleaved8",
                  2,
                  0x0010,
                  {0x01, 0x02, 0x03},
                  {0x03, 0, 6, 0x38, 0x10, 0x00},
                  {0x10, 0x01, 0x11, 0x02, 0x12, 0x03}},
        WriteCase{"Interleaved8CountsOnPastTheLowByte",
                  2,
                  0x00FF,
                  {0x07, 0x08},
                  {0x03, 0, 4, 0x38, 0xFF, 0x00},
                  {0xFF, 0x07, 0x00, 0x08}},
        WriteCase{"SubAddress16",
                  3,
                  0x1234,
                  {0xAA, 0xBB},
                  {0x01, 0, 4, 0x38, 0x34, 0x12},
                  {0x12, 0x34, 0xAA, 0xBB}},
        WriteCase{"Interleaved16",
                  4,
                  0x00FF,
                  {0x07, 0x08},
                  {0x0A, 0, 6, 0x38, 0xFF, 0x00},
                  {0x00, 0xFF, 0x07, 0x01, 0x00, 0x08}},
        WriteCase{"Interleaved16WrapsAt65536",
                  4,
                  0xFFFF,
                  {0x01, 0x02},
                  {0x0A, 0, 6, 0x38, 0xFF, 0xFF},
                  {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x02}},
        WriteCase{"PlainMode1", 6, 0x0000, {0xAA}, {0x0C, 0, 1, 0x38, 0, 0}, {0xAA}},
        WriteCase{"SubAddress16Mode2",
                  8,
                  0x1234,
                  {0xAA},
                  {0x0F, 0, 3, 0x38, 0x34, 0x12},
                  {0x12, 0x34, 0xAA}},
        WriteCase{"PlainMode3", 9, 0x0000, {0xAA, 0x55}, {0x11, 0, 2, 0x38, 0, 0}, {0xAA, 0x55}},
        WriteCase{"ZeroLength", 0, 0x0000, {}, {0x01, 0, 0, 0x38, 0, 0}, {}}),
    [](const auto& info) { return info.param.name; });

struct ReadCase {
    std::string name;
    std::uint8_t kind;
    std::uint16_t subAddress;
    std::int32_t length;
    Bytes header;
    // False when the transaction goes straight from header to status, leaving the caller's buffer
    // as it was.
    bool readsData;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class BridgeReadPacketTest : public BridgePacketTest,
                             public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BridgeReadPacketTest, HeaderThenDataThenStatus) {
    const ReadCase& c = GetParam();
    // One byte longer than the longest read of 7, so the byte just past the data can be checked
    // for every case.
    Bytes data(8, 0x00);
    EXPECT_EQ(device.ReceiveData(c.kind, c.subAddress, data.data(), c.length), 0);
    ASSERT_FALSE(adapter.calls.empty());
    EXPECT_THAT(adapter.calls[0].written, ElementsAreArray(c.header));
    if (c.readsData) {
        EXPECT_THAT(Pipes(), ElementsAre(kCommandPipe, kReadDataPipe, kStatusPipe));
        EXPECT_EQ(adapter.calls[1].requested, static_cast<std::uint32_t>(c.length));
        EXPECT_EQ(data[0], 0xC0);
        // The adapter's bytes count up from 0xC0, so a read of 7 ends with 0xC6 in data[6].
        EXPECT_EQ(data[static_cast<std::size_t>(c.length) - 1], 0xC0 + c.length - 1);
        EXPECT_EQ(data[static_cast<std::size_t>(c.length)], 0x00);
    } else {
        EXPECT_THAT(Pipes(), ElementsAre(kCommandPipe, kStatusPipe));
        EXPECT_THAT(data, ElementsAreArray(Bytes(8, 0x00)));
    }
}

// A read of no bytes skips its data phase, unlike a write of no bytes, which still makes an empty
// transfer.
INSTANTIATE_TEST_SUITE_P(
    EveryReadKind, BridgeReadPacketTest,
    ::testing::Values(
        ReadCase{"Plain", 0, 0x0000, 2, {0x04, 0, 2, 0x38, 0, 0}, true},
        ReadCase{"SubAddress8", 1, 0x0025, 7, {0x05, 0, 7, 0x38, 0x25, 0}, true},
        ReadCase{"Interleaved8", 2, 0x0010, 3, {0x06, 0, 3, 0x38, 0x10, 0}, true},
        ReadCase{"SubAddress16", 3, 0x3105, 1, {0x08, 0, 1, 0x38, 0x05, 0x31}, true},
        // The two-byte interleaved read has no data phase of its own.
        ReadCase{"Interleaved16", 4, 0x1234, 2, {0x0B, 0, 2, 0x38, 0x34, 0x12}, false},
        ReadCase{"PlainMode1", 6, 0x0000, 1, {0x0D, 0, 1, 0x38, 0, 0}, true},
        ReadCase{"SubAddress16Mode2", 8, 0x1234, 4, {0x10, 0, 4, 0x38, 0x34, 0x12}, true},
        ReadCase{"PlainMode3", 9, 0x0000, 5, {0x12, 0, 5, 0x38, 0, 0}, true},
        ReadCase{"ZeroLength", 0, 0x0000, 0, {0x04, 0, 0, 0x38, 0, 0}, false}),
    [](const auto& info) { return info.param.name; });

// These kinds fall between or beyond the known ones. Refusal happens before the header, so the
// adapter is not left waiting for a data phase.
TEST_F(BridgePacketTest, UnknownWriteKindsSendNothingAndReturn10) {
    const std::uint8_t data[1] = {0xAA};
    for (std::uint8_t kind : {5, 7, 10, 255}) {
        LastErrorCode = 0;
        EXPECT_EQ(device.SendData(kind, 0, data, 1), 10) << int{kind};
        EXPECT_EQ(LastErrorCode, 10);
    }
    EXPECT_THAT(adapter.calls, IsEmpty());
}

// Reads differ from writes here: an unknown kind counts as success and even clears an earlier
// error, so the 7 becomes 0.
TEST_F(BridgePacketTest, UnknownReadKindsSendNothingAndReturn0) {
    std::uint8_t data[1] = {0};
    for (std::uint8_t kind : {5, 7, 10, 255}) {
        LastErrorCode = 7;
        EXPECT_EQ(device.ReceiveData(kind, 0, data, 1), 0) << int{kind};
        EXPECT_EQ(LastErrorCode, 0);
    }
    EXPECT_THAT(adapter.calls, IsEmpty());
}

// The largest phase possible: 64 bytes, each with two sub-address bytes, make 64 * 3 = 192, or
// 0xC0 in the header. The limit of 64 applies to the caller's bytes and not to the phase.
TEST_F(BridgePacketTest, SixtyFourInterleavedBytesMakeA192BytePhase) {
    Bytes data(64);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(0x80 + i);
    }
    EXPECT_EQ(device.SendData(4, 0x2000, data.data(), 64), 0);
    ASSERT_EQ(adapter.calls.size(), 3u);
    EXPECT_THAT(adapter.calls[0].written, ElementsAre(0x0A, 0x00, 0xC0, 0x38, 0x00, 0x20));
    const Bytes& phase = adapter.calls[1].written;
    ASSERT_EQ(phase.size(), 192u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(phase[3 * i], 0x20);
        // Sub-addresses run from 0x2000 to 0x203F, so the high byte stays 0x20 and the low byte
        // equals the index.
        EXPECT_EQ(phase[3 * i + 1], i);
        EXPECT_EQ(phase[3 * i + 2], 0x80 + i);
    }
}

TEST_F(BridgePacketTest, LengthsOutside0To64AreRefusedWithoutTraffic) {
    Bytes data(65, 0x11);
    // The low 16 bits of -65536 are all zero, so a check made after narrowing the length to 16
    // bits would take it for 0 and let it through.
    for (std::int32_t length : {65, 1000, -1, -65536}) {
        EXPECT_EQ(device.SendData(0, 0, data.data(), length), 33) << length;
        EXPECT_EQ(LastErrorCode, 33);
        EXPECT_EQ(device.ReceiveData(0, 0, data.data(), length), 33) << length;
        EXPECT_EQ(device.SendData(2, 0, data.data(), length), 33) << length;
    }
    EXPECT_THAT(adapter.calls, IsEmpty());
    // 64 itself is allowed, which fixes the limit as inclusive.
    EXPECT_EQ(device.SendData(0, 0, data.data(), 64), 0);
    EXPECT_EQ(adapter.calls.size(), 3u);
}

TEST_F(BridgePacketTest, CheckBusAsksForOneByteOfBusState) {
    // Sets an address to show that it is not used: the header of the bus query carries 0 in that
    // place.
    device.SetAddress(0x50);
    std::uint8_t busState = 0;
    EXPECT_EQ(device.CheckBus(&busState), 0);
    EXPECT_THAT(Pipes(), ElementsAre(kCommandPipe, kReadDataPipe, kStatusPipe));
    EXPECT_THAT(adapter.calls[0].written, ElementsAre(0x0E, 0, 1, 0, 0, 0));
    EXPECT_EQ(adapter.calls[1].requested, 1u);
    EXPECT_EQ(busState, 0xC0);
}

// An error reported by the adapter does not undo the data phase that came before it, so callers
// may find new data in the buffer along with a non-zero result.
TEST_F(BridgePacketTest, StatusByteBecomesTheResultAndKeepsTheData) {
    adapter.statuses = {5};
    std::uint8_t data[2] = {0, 0};
    EXPECT_EQ(device.ReceiveData(3, 0x3105, data, 2), 5);
    EXPECT_EQ(LastErrorCode, 5);
    EXPECT_THAT(data, ElementsAre(0xC0, 0xC1));

    // The status is taken as unsigned: 0xFF comes back as 255, not as -1, although the result type
    // is signed.
    adapter.statuses = {0xFF};
    EXPECT_EQ(device.SendData(0, 0, data, 1), 0xFF);
    EXPECT_EQ(LastErrorCode, 0xFF);
    // The next success clears the code again.
    EXPECT_EQ(device.SendData(0, 0, data, 1), 0);
    EXPECT_EQ(LastErrorCode, 0);
}

struct FaultCase {
    std::string name;
    bool write;
    // Names the pipe, then whether the call claims success, then how many bytes it moved. Both
    // have to be right: a call that succeeds with too few bytes is a failure, and so is one that
    // fails with the full count.
    PipeFault fault;
    // Tells which step broke: 11 for the header, 12 for written data, 13 for read data or the
    // status.
    std::int16_t expected;
    std::vector<std::uint8_t> pipesUsed;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class BridgePipeFaultTest : public BridgePacketTest,
                            public ::testing::WithParamInterface<FaultCase> {};

// A failed step ends the transaction there. The pipe list shows that no later step was tried, for
// example no status read after a failed data phase.
TEST_P(BridgePipeFaultTest, FailedStepEndsTheTransaction) {
    const FaultCase& c = GetParam();
    adapter.fault = c.fault;
    std::uint8_t data[4] = {1, 2, 3, 4};
    const std::int16_t result =
        c.write ? device.SendData(1, 0x10, data, 4) : device.ReceiveData(1, 0x10, data, 4);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(LastErrorCode, c.expected);
    EXPECT_THAT(Pipes(), ElementsAreArray(c.pipesUsed));
    // The device stays usable.
    adapter.fault.reset();
    EXPECT_EQ(device.SendData(1, 0x10, data, 4), 0);
}

// The write moves 5 bytes, one sub-address byte plus four of data, so a count of 4 is short and 5
// is complete. The read expects 4, so 3 is short, and the header has 6, so 5 is short.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, BridgePipeFaultTest,
    ::testing::Values(
        FaultCase{"HeaderFails", true, {kCommandPipe, false, 0}, 11, {kCommandPipe}},
        FaultCase{"HeaderShort", false, {kCommandPipe, true, 5}, 11, {kCommandPipe}},
        FaultCase{
            "WriteShort", true, {kWriteDataPipe, true, 4}, 12, {kCommandPipe, kWriteDataPipe}},
        FaultCase{
            "WriteFails", true, {kWriteDataPipe, false, 5}, 12, {kCommandPipe, kWriteDataPipe}},
        FaultCase{"ReadShort", false, {kReadDataPipe, true, 3}, 13, {kCommandPipe, kReadDataPipe}},
        FaultCase{
            "ReadTimesOut", false, {kReadDataPipe, false, 0}, 13, {kCommandPipe, kReadDataPipe}},
        FaultCase{"StatusFails",
                  true,
                  {kStatusPipe, false, 0},
                  13,
                  {kCommandPipe, kWriteDataPipe, kStatusPipe}},
        // A status transfer that brings no byte has nothing to report as success.
        FaultCase{"StatusEmpty",
                  false,
                  {kStatusPipe, true, 0},
                  13,
                  {kCommandPipe, kReadDataPipe, kStatusPipe}}),
    [](const auto& info) { return info.param.name; });

// After a transfer that failed on USB, the adapter may still send that command's data and
// status; the next transaction (on any device object) takes them off the pipes first.
TEST_F(BridgePacketTest, NextTransactionAfterAFailedOneTakesTheLateBytesFirst) {
    std::uint8_t data[1] = {0};
    // The header and data have gone through by now, so the adapter may still deliver a status that
    // belongs to this command.
    adapter.fault = PipeFault{kStatusPipe, false, 0};
    EXPECT_EQ(device.ReceiveData(3, 0x3105, data, 1), 13);
    adapter.fault.reset();
    adapter.calls.clear();
    adapter.lateData = {{0xEE}};
    adapter.lateStatus = {{5}};

    // A second object on the same adapter has to clean up after the first, so the need to drain
    // cannot be kept in the device object alone.
    IIC_USB reopened(kCamera);
    EXPECT_EQ(reopened.ReceiveData(3, 0x3106, data, 1), 0);
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_EQ(data[0], 0xC0);  // its own data, not the late 0xEE
    // Each read pipe is read until it comes back empty: one late item and one empty read on the
    // data pipe, the same on the status pipe, and then the three calls of the new transaction.
    EXPECT_THAT(Pipes(), ElementsAre(kReadDataPipe, kReadDataPipe, kStatusPipe, kStatusPipe,
                                     kCommandPipe, kReadDataPipe, kStatusPipe));
    EXPECT_THAT(adapter.Headers(), ElementsAre(Bytes{0x08, 0, 1, 0x38, 0x06, 0x31}));
    // One time-out for each of the four drain reads. They have to be short, since the last read on
    // each pipe normally finds nothing and waits its full time.
    ASSERT_EQ(adapter.drainTimeoutsMs.size(), 4u);
    for (const unsigned timeout : adapter.drainTimeoutsMs) {
        EXPECT_GT(timeout, 0u);
        EXPECT_LE(timeout, 100u);
    }

    // Once drained, the ordinary path again: three pipe calls.
    adapter.calls.clear();
    // Uses the object whose transfer failed: the drain done by the other one counts for it as
    // well.
    EXPECT_EQ(device.SendData(1, 0x10, data, 1), 0);
    EXPECT_THAT(Pipes(), ElementsAre(kCommandPipe, kWriteDataPipe, kStatusPipe));
}

// A status of 5 means that the whole exchange took place, so nothing is left on the pipes and the
// next call needs no extra reads.
TEST_F(BridgePacketTest, AdapterStatusIsNoTransferFailureAndTheDrainIsBounded) {
    std::uint8_t data[1] = {0};
    adapter.statuses = {5};
    EXPECT_EQ(device.SendData(0, 0, data, 1), 5);
    adapter.calls.clear();
    EXPECT_EQ(device.SendData(0, 0, data, 1), 0);
    EXPECT_THAT(Pipes(), ElementsAre(kCommandPipe, kWriteDataPipe, kStatusPipe));

    // An adapter that keeps sending cannot hold the next transaction for ever.
    adapter.fault = PipeFault{kCommandPipe, false, 0};
    EXPECT_EQ(device.SendData(0, 0, data, 1), 11);
    adapter.fault.reset();
    adapter.calls.clear();
    // Far more than the drain will take, so the test ends only because the number of reads is
    // limited.
    adapter.lateStatus.assign(100, Bytes{5});
    EXPECT_EQ(device.SendData(0, 0, data, 1), 0);
    EXPECT_EQ(Pipes().size(), 1u + 8u + 3u);  // one empty 0x86 read, eight 0x88 reads
    // Eight of the 100 were taken. The rest stay queued and the new transaction still goes ahead
    // with its own status.
    EXPECT_EQ(adapter.lateStatus.size(), 92u);
}

// A NULL buffer gives the code of the data step that would have used it, 12 for writes and 13 for
// reads. The check comes before the header, because once that is sent the adapter expects the
// rest.
TEST_F(BridgePacketTest, NullBufferFailsBeforeAnythingIsSent) {
    EXPECT_EQ(device.SendData(1, 0x10, nullptr, 1), 12);
    EXPECT_EQ(LastErrorCode, 12);
    EXPECT_EQ(device.ReceiveData(3, 0x3100, nullptr, 64), 13);
    EXPECT_EQ(LastErrorCode, 13);
    EXPECT_EQ(device.CheckBus(nullptr), 13);
    EXPECT_THAT(adapter.calls, IsEmpty());
    // The refusal is no USB failure: nothing to drain afterwards.
    std::uint8_t data[1] = {0};
    EXPECT_EQ(device.ReceiveData(0, 0, data, 1), 0);
    EXPECT_THAT(Pipes(), ElementsAre(kCommandPipe, kReadDataPipe, kStatusPipe));
}

// 0x71 >> 1 and 0x70 >> 1 are both 0x38, so a caller who passes the read form of an address
// reaches the same device.
TEST_F(BridgePacketTest, OddAddressBitIsDroppedFromTheSevenBitAddress) {
    device.SetAddress(0x71);
    std::uint8_t data = 0;
    EXPECT_EQ(device.ReceiveData(0, 0, &data, 1), 0);
    EXPECT_EQ(adapter.calls[0].written[3], 0x38);
}

// The first triple is the library's own constant and the second comes from the USB driver. Neither
// needs a packet, yet the call still clears the earlier 13.
TEST_F(BridgePacketTest, VersionsAreFixedAndTheDriversOwn) {
    adapter.driverVersion = {1, 0, 26};
    std::uint16_t fixed[3] = {};
    std::uint16_t driver[3] = {};
    LastErrorCode = 13;
    EXPECT_EQ(device.GetVersionInfo(fixed, driver), 0);
    EXPECT_THAT(fixed, ElementsAre(3, 0, 1));
    EXPECT_THAT(driver, ElementsAre(1, 0, 26));
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_THAT(adapter.calls, IsEmpty());
}

// Built without the fixture, because the adapter has to be marked absent before the device object
// is constructed and tries to open it.
TEST(BridgeClosedDevice, TransfersAndBusQueriesReport9) {
    ScriptedAdapter adapter;
    adapter.present = false;
    ScopedScriptedAdapter installed(adapter);
    IIC_USB device(kCamera);
    ASSERT_FALSE(device.isOpen);
    std::uint8_t data[1] = {0};
    EXPECT_EQ(device.SendData(0, 0, data, 1), 9);
    EXPECT_EQ(device.ReceiveData(0, 0, data, 1), 9);
    // Cleared so that the 9 checked below must come from CheckBus and not from the transfers
    // before it.
    LastErrorCode = 0;
    EXPECT_EQ(device.CheckBus(data), 9);
    EXPECT_EQ(LastErrorCode, 9);
    // Versions need no adapter: the driver's is unknown.
    std::uint16_t fixed[3] = {};
    std::uint16_t driver[3] = {};
    EXPECT_EQ(device.GetVersionInfo(fixed, driver), 0);
    EXPECT_THAT(fixed, ElementsAre(3, 0, 1));
    // 0xFFFF in all three places marks an unknown driver version, while the call itself still
    // returns 0.
    EXPECT_THAT(driver, ElementsAre(0xFFFF, 0xFFFF, 0xFFFF));
}

// BUSBRIDGE_TIMEOUT_MS: a whole number of milliseconds up to a minute, else the usual 2 s.
TEST(BridgeTimeoutVariable, OnlyAWholeNumberInRangeReplacesTheDefault) {
    // The whole text must be a number from 1 to 60000. Leading blanks, a sign or a unit make it
    // invalid, as does a number too large to hold; such values fall back to the default and are
    // not cut to the nearest limit, so 60001 does not become 60000.
    const struct {
        const char* text;
        unsigned milliseconds;
    } cases[] = {
        {nullptr, kTransferTimeoutMs},
        {"", kTransferTimeoutMs},
        {"50", 50},
        {"60000", 60000},
        {"60001", kTransferTimeoutMs},
        {"0", kTransferTimeoutMs},
        {"-5", kTransferTimeoutMs},
        {"50ms", kTransferTimeoutMs},
        {" 50", kTransferTimeoutMs},
        {"99999999999999999999", kTransferTimeoutMs},
    };
    for (const auto& c : cases) {
        // The replacement text keeps an unset variable apart from an empty one in a failure
        // message.
        EXPECT_EQ(TimeoutFromEnvironment(c.text), c.milliseconds)
            << (c.text == nullptr ? "(unset)" : c.text);
    }
}

}  // namespace
}  // namespace busbridge
