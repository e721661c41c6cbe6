// The exported C functions: handles and the device table, the process-wide error code and its
// texts, and which adapter command each export and mode turns into.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "busbridge.h"
#include "export_cases.inc"
#include "last_error.h"
#include "recording_pipes.h"

namespace busbridge {
namespace {

using Bytes = std::vector<std::uint8_t>;
using busbridge_cases::HandleCase;
using busbridge_cases::kErrorTexts;
using busbridge_cases::kHandleCases;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScopedScriptedAdapter;
using testing::ScriptedAdapter;

// The table has 100 slots, handles 0 to 99, so 100 is the first value outside it and tests the
// upper bound exactly.
constexpr BusBridgeHandle kBeyondTable = 100;

// Base for the export tests. Each test gets a fresh scripted adapter, which stands in for the USB
// pipes, queues status bytes and records every transfer. The handle table and LastErrorCode are
// process-wide and outlive the fixture, so tests stay independent only because TearDown empties
// both. Many tests below count on the first Open() giving handle 0.
class BridgeExportTest : public ::testing::Test {
  protected:
    // Runs before the fixture's members are destroyed, so the devices are closed while the
    // scripted adapter they were opened on still exists.
    void TearDown() override {
        // Goes through the whole table rather than the handles a test opened, because some tests
        // fill it or open handles without keeping them.
        for (BusBridgeHandle handle = 0; handle < 100; ++handle) {
            IICClose(handle);
        }
        // Comes after the loop so that whatever code the closes leave behind is wiped too.
        LastErrorCode = 0;
    }

    // The address is the 8-bit write form; the default 0x70 appears in packet headers as 0x38.
    // EXPECT_GE does not stop the test, so a failed open goes on as -1 cast to 0xFFFFFFFF, which
    // lies outside the table.
    BusBridgeHandle Open(std::uint8_t address = 0x70) {
        const std::int32_t handle = IICInit(address, 400, 1000);
        EXPECT_GE(handle, 0);
        return static_cast<BusBridgeHandle>(handle);
    }

    // Gives the text for the current process-wide code. ErrorString returns the caller's buffer,
    // so the std::string copy has to be made before the local array goes out of scope.
    std::string Text() {
        char text[BUSBRIDGE_TEXT_BUFFER_SIZE];
        return ErrorString(0, text);
    }

    // Declared before the guard below: members are destroyed in reverse order, so the guard goes
    // first and the adapter it was given outlives it.
    ScriptedAdapter adapter;
    ScopedScriptedAdapter installed{adapter};
};

// Two kinds of bad handle are told apart: one outside the table leaves the error code alone, while
// an empty slot inside it sets 18, as the next test shows.
TEST_F(BridgeExportTest, HandleBeyondTheTableReturnsAtOnceAndKeepsTheCode) {
    Open();
    for (const HandleCase& c : kHandleCases) {
        // 0xFFFFFFFF is what a caller passes on when it casts the -1 of a failed IICInit to a
        // handle without checking it.
        for (BusBridgeHandle handle : {kBeyondTable, 0xFFFFFFFFu}) {
            // A value that none of these calls should produce, set again before each one, so a 7
            // afterwards proves that the code was not written.
            LastErrorCode = 7;
            EXPECT_EQ(c.call(handle), c.refused) << c.name;
            EXPECT_EQ(LastErrorCode, 7) << c.name;
        }
    }
    EXPECT_THAT(adapter.calls, IsEmpty());
    // Handle 0 is open throughout, so a bad handle mistaken for a valid slot could show up as a
    // close here.
    EXPECT_EQ(adapter.closed, 0);
}

TEST_F(BridgeExportTest, EmptySlotReturnsTheSameAndSets18) {
    Open();  // handle 0; handle 1 stays empty
    for (const HandleCase& c : kHandleCases) {
        LastErrorCode = 7;
        // The refusal value differs by export, so it comes from the case table; it is the same
        // value as for a handle beyond the table.
        EXPECT_EQ(c.call(1), c.refused) << c.name;
        EXPECT_EQ(LastErrorCode, 18) << c.name;
        EXPECT_EQ(Text(), "Invalid handle");
    }
    EXPECT_THAT(adapter.calls, IsEmpty());
}

// IICInit searches from slot 0 upwards. With nothing open, the calls give 0, 1, 2 and so on up to
// 99, and the 101st finds no slot.
TEST_F(BridgeExportTest, HandlesAreTheLowestEmptySlotsUpTo100) {
    for (std::int32_t expected = 0; expected < 100; ++expected) {
        EXPECT_EQ(IICInit(0x70, 400, 1000), expected);
    }
    EXPECT_EQ(IICInit(0x70, 400, 1000), -1);
    EXPECT_EQ(LastErrorCode, 23);
    EXPECT_EQ(Text(), "Max devices exeeded");
    // Still 100 after 101 calls: a full table is noticed before the adapter is opened, so the
    // refused call leaves no open device behind.
    EXPECT_EQ(adapter.opened, 100);
}

// Handles are reused, so a stale one can come to mean another device. With 0, 1 and 2 open,
// closing 1 makes 1 the next handle, closing 0 makes it 0, and with all three taken again the next
// is 3.
TEST_F(BridgeExportTest, ClosedHandleIsHandedOutAgain) {
    Open();
    Open();
    Open();
    IICClose(1);
    EXPECT_EQ(adapter.closed, 1);
    EXPECT_EQ(IICInit(0x70, 0, 0), 1);
    IICClose(0);
    EXPECT_EQ(IICInit(0x70, 0, 0), 0);
    EXPECT_EQ(IICInit(0x70, 0, 0), 3);
    // A closed handle is an empty slot.
    IICClose(3);
    // A NULL buffer with length 0 is a valid call on an open handle and returns 0, so the -1 can
    // come only from the empty slot.
    EXPECT_EQ(Send(3, nullptr, 0, 0), -1);
    EXPECT_EQ(LastErrorCode, 18);
}

// A failed open must give its slot back. If it kept slot 0, the retry with the adapter present
// would return 1 instead of 0.
TEST_F(BridgeExportTest, NoAdapterGives22AndLeavesTheSlotEmpty) {
    adapter.present = false;
    // Starts from another error to show that the failed open replaces it with 22.
    LastErrorCode = 5;
    EXPECT_EQ(IICInit(0x70, 400, 1000), -1);
    EXPECT_EQ(LastErrorCode, 22);
    EXPECT_EQ(Text(), "USB device not found");
    // Handle 0 has no device here, yet the answer is 1: IICError reports the process-wide code and
    // not the state of the handle it is given.
    EXPECT_EQ(IICError(0), 1);
    adapter.present = true;
    EXPECT_EQ(IICInit(0x70, 400, 1000), 0);
    // A successful open also clears the code, so the 22 of the earlier attempt does not linger.
    EXPECT_EQ(LastErrorCode, 0);
}

// Which command, header and data phase each export and mode produce, for the camera at 0x70
// and data AA.
struct MappingCase {
    // Also becomes the test's name through the generator at the end of the suite, so it must be
    // unique and hold only letters, digits and underscores.
    std::string name;
    // Gets the open handle and a two-byte buffer holding AA BB; cases with length 1 use only the
    // AA.
    std::function<int(BusBridgeHandle, std::uint8_t*)> call;
    // Six bytes: command, 0, length, 7-bit address, then the sub-address with its low byte first.
    // For writes the length counts the whole data phase, sub-address bytes included; for reads it
    // is the number of bytes asked for.
    Bytes header;
    // Sub-addresses of two bytes go out high byte first here, the opposite of their order in the
    // header.
    Bytes dataPhase;  // written on pipe 0x04, empty for reads
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages;
// without it, the struct would be dumped as raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out) {
    *out << c.name;
}

// Inherits the whole fixture, so every parameter runs with its own adapter, an empty handle table
// and a cleared error code.
class BridgeExportMappingTest : public BridgeExportTest,
                                public ::testing::WithParamInterface<MappingCase> {};

// Pins the mapping from export, mode and width to one command. An export that split its work into
// two transactions would fail on the header count.
TEST_P(BridgeExportMappingTest, OneTransactionOfTheChosenKind) {
    const MappingCase& c = GetParam();
    const BusBridgeHandle handle = Open();
    std::uint8_t data[2] = {0xAA, 0xBB};
    EXPECT_EQ(c.call(handle, data), 0);
    // An ASSERT, because the lines below index into the list and must not run when nothing was
    // sent.
    ASSERT_FALSE(adapter.calls.empty());
    EXPECT_EQ(adapter.Headers().size(), 1u);
    EXPECT_EQ(adapter.calls[0].written, c.header);
    // Skipped for reads, whose header alone identifies the command; what arrives on the read pipe
    // is covered by the packet tests.
    if (!c.dataPhase.empty()) {
        EXPECT_EQ(adapter.calls[1].pipe, kWriteDataPipe);
        EXPECT_EQ(adapter.calls[1].written, c.dataPhase);
    }
}

// Cases worth knowing before changing the mapping: with width 1 the header still carries both
// bytes of 0x3025, but only 0x25 goes into the data phase, so the length is 1 + 1 = 2. Mode 2
// ignores the width and sends two sub-address bytes even for width 1, and its read accepts width
// 7. Interleaved writes treat widths 0 and 3 like 1, and only 2 selects two-byte sub-addresses.
INSTANTIATE_TEST_SUITE_P(
    EveryExportAndMode, BridgeExportMappingTest,
    ::testing::Values(
        MappingCase{"SendMode0",
                    [](auto h, auto d) { return Send(h, d, 0, 1); },
                    {0x01, 0, 1, 0x38, 0, 0},
                    {0xAA}},
        MappingCase{"SendMode1",
                    [](auto h, auto d) { return Send(h, d, 1, 1); },
                    {0x0C, 0, 1, 0x38, 0, 0},
                    {0xAA}},
        MappingCase{"SendMode3",
                    [](auto h, auto d) { return Send(h, d, 3, 1); },
                    {0x11, 0, 1, 0x38, 0, 0},
                    {0xAA}},
        MappingCase{"ReceiveMode0",
                    [](auto h, auto d) { return Receive(h, d, 0, 1); },
                    {0x04, 0, 1, 0x38, 0, 0},
                    {}},
        MappingCase{"ReceiveMode1",
                    [](auto h, auto d) { return Receive(h, d, 1, 1); },
                    {0x0D, 0, 1, 0x38, 0, 0},
                    {}},
        MappingCase{"ReceiveMode3",
                    [](auto h, auto d) { return Receive(h, d, 3, 1); },
                    {0x12, 0, 1, 0x38, 0, 0},
                    {}},
        MappingCase{"SendSubWidth1",
                    [](auto h, auto d) { return SendSub(h, 1, 0x3025, d, 1, 0); },
                    {0x01, 0, 2, 0x38, 0x25, 0x30},
                    {0x25, 0xAA}},
        MappingCase{"SendSubWidth2",
                    [](auto h, auto d) { return SendSub(h, 2, 0x3025, d, 1, 0); },
                    {0x01, 0, 3, 0x38, 0x25, 0x30},
                    {0x30, 0x25, 0xAA}},
        MappingCase{"SendSubMode2Width1",
                    [](auto h, auto d) { return SendSub(h, 1, 0x3025, d, 1, 2); },
                    {0x0F, 0, 3, 0x38, 0x25, 0x30},
                    {0x30, 0x25, 0xAA}},
        MappingCase{"ReceiveSubWidth1",
                    [](auto h, auto d) { return ReceiveSub(h, 1, 0x0025, d, 1, 0); },
                    {0x05, 0, 1, 0x38, 0x25, 0},
                    {}},
        MappingCase{"ReceiveSubWidth2",
                    [](auto h, auto d) { return ReceiveSub(h, 2, 0x3105, d, 1, 0); },
                    {0x08, 0, 1, 0x38, 0x05, 0x31},
                    {}},
        MappingCase{"ReceiveSubMode2Width7",
                    [](auto h, auto d) { return ReceiveSub(h, 7, 0x3105, d, 1, 2); },
                    {0x10, 0, 1, 0x38, 0x05, 0x31},
                    {}},
        MappingCase{"SendSubInterLeavedWidth0",
                    [](auto h, auto d) { return SendSubInterLeaved(h, 0, 0x10, d, 2); },
                    {0x03, 0, 4, 0x38, 0x10, 0},
                    {0x10, 0xAA, 0x11, 0xBB}},
        MappingCase{"SendSubInterLeavedWidth1",
                    [](auto h, auto d) { return SendSubInterLeaved(h, 1, 0x10, d, 2); },
                    {0x03, 0, 4, 0x38, 0x10, 0},
                    {0x10, 0xAA, 0x11, 0xBB}},
        MappingCase{"SendSubInterLeavedWidth2",
                    [](auto h, auto d) { return SendSubInterLeaved(h, 2, 0x10, d, 2); },
                    {0x0A, 0, 6, 0x38, 0x10, 0},
                    {0x00, 0x10, 0xAA, 0x00, 0x11, 0xBB}},
        MappingCase{"SendSubInterLeavedWidth3",
                    [](auto h, auto d) { return SendSubInterLeaved(h, 3, 0x10, d, 2); },
                    {0x03, 0, 4, 0x38, 0x10, 0},
                    {0x10, 0xAA, 0x11, 0xBB}},
        MappingCase{"ReceiveSubInterLeavedWidth1",
                    [](auto h, auto d) { return ReceiveSubInterLeaved(h, 1, 0x10, d, 2); },
                    {0x06, 0, 2, 0x38, 0x10, 0},
                    {}},
        MappingCase{"ReceiveSubInterLeavedWidth2",
                    [](auto h, auto d) { return ReceiveSubInterLeaved(h, 2, 0x10, d, 2); },
                    {0x0B, 0, 2, 0x38, 0x10, 0},
                    {}}),
    [](const auto& info) { return info.param.name; });

// The exports filter these values themselves. The device object answers an unknown write kind with
// 10 and sets that code, so passing one through would change both the result and the error code
// seen here.
TEST_F(BridgeExportTest, UnsupportedModesAndWidthsSendNothingAndReturn0) {
    const BusBridgeHandle handle = Open();
    std::uint8_t data[1] = {0xAA};
    // The lambdas capture the handle and buffer by reference, which holds because both live until
    // the end of the test. The names only label failures.
    const std::vector<std::pair<std::string, std::function<int()>>> calls = {
        {"Send mode 2", [&] { return Send(handle, data, 2, 1); }},
        {"Send mode 4", [&] { return Send(handle, data, 4, 1); }},
        {"Send mode 255", [&] { return Send(handle, data, 255, 1); }},
        {"Receive mode 2", [&] { return Receive(handle, data, 2, 1); }},
        {"SendSub width 3", [&] { return SendSub(handle, 3, 0x3000, data, 1, 0); }},
        {"SendSub width 0", [&] { return SendSub(handle, 0, 0x3000, data, 1, 0); }},
        {"SendSub mode 1", [&] { return SendSub(handle, 1, 0x3000, data, 1, 1); }},
        {"SendSub mode 3", [&] { return SendSub(handle, 2, 0x3000, data, 1, 3); }},
        {"ReceiveSub width 3", [&] { return ReceiveSub(handle, 3, 0x3100, data, 1, 0); }},
        {"ReceiveSub mode 255", [&] { return ReceiveSub(handle, 1, 0x3100, data, 1, 255); }},
    };
    for (const auto& [name, call] : calls) {
        LastErrorCode = 7;
        // 0 is also what a successful transfer returns, so callers cannot tell an ignored call
        // from one that worked.
        EXPECT_EQ(call(), 0) << name;
        EXPECT_EQ(LastErrorCode, 7) << name;
    }
    EXPECT_THAT(adapter.calls, IsEmpty());
}

// A non-zero status byte from the adapter is the return value and the stored code alike, and it
// lasts until a later call overwrites it.
TEST_F(BridgeExportTest, TransferStatusIsReturnedAndKept) {
    const BusBridgeHandle handle = Open();
    // One byte more than the 64-byte limit, so the oversized call below has a buffer that really
    // is 65 bytes long.
    std::uint8_t data[65] = {};
    // Scripts one transaction only; once the list is used up the adapter answers 0, which is why
    // the read below succeeds.
    adapter.statuses = {5};
    EXPECT_EQ(SendSub(handle, 2, 0x3000, data, 1, 0), 5);
    // Slot 99 is empty, and the call still reports the error left by the other handle's transfer.
    EXPECT_EQ(IICError(99), 1);
    EXPECT_EQ(Text(), "TIME OUT: Acknowledge Receiver, IC does not respond");
    // The handle stays usable and the next success clears the code.
    EXPECT_EQ(ReceiveSub(handle, 2, 0x3100, data, 1, 0), 0);
    EXPECT_EQ(IICError(0), 0);
    EXPECT_EQ(Text(), "There are no Errors");
    // Drops the two real transactions so that the final check covers only the refused lengths.
    adapter.calls.clear();
    EXPECT_EQ(Send(handle, data, 0, 65), 33);
    // A negative length gets the same 33 as one that is too long, although the text speaks only of
    // the maximum.
    EXPECT_EQ(Receive(handle, data, 0, -1), 33);
    EXPECT_EQ(Text(), "Maximum data length of 64 exceeded");
    EXPECT_THAT(adapter.calls, IsEmpty());
}

// Success on one handle hides an earlier failure on another, so callers must read the code
// directly after the call they care about.
TEST_F(BridgeExportTest, ErrorCodeIsSharedByAllHandles) {
    const BusBridgeHandle first = Open();
    const BusBridgeHandle second = Open();
    std::uint8_t data[1] = {0};
    adapter.statuses = {3};
    EXPECT_EQ(Receive(second, data, 0, 1), 3);
    EXPECT_EQ(IICError(first), 1);
    EXPECT_EQ(Text(), "Arbitration lost");
    EXPECT_EQ(Receive(first, data, 0, 1), 0);
    EXPECT_EQ(IICError(second), 0);
}

// The address belongs to the device object, not to the table or the adapter. Changing it is purely
// local: no packet goes out and the error code keeps its value.
TEST_F(BridgeExportTest, SetAddressRedirectsLaterTransfersOfThatHandleOnly) {
    const BusBridgeHandle first = Open(0x70);
    const BusBridgeHandle second = Open(0x70);
    LastErrorCode = 4;
    SetAddress(first, 0xA0);
    EXPECT_EQ(LastErrorCode, 4);
    EXPECT_THAT(adapter.calls, IsEmpty());
    std::uint8_t data[1] = {0};
    Receive(first, data, 0, 1);
    Receive(second, data, 0, 1);
    const auto headers = adapter.Headers();
    ASSERT_EQ(headers.size(), 2u);
    // 0xA0 shifted right by one is 0x50; the second handle still sends 0x70 >> 1 = 0x38.
    EXPECT_EQ(headers[0][3], 0x50);
    EXPECT_EQ(headers[1][3], 0x38);
}

// Two separate transactions, a plain write and then a plain read, each with its own status.
TEST_F(BridgeExportTest, SendReceiveWritesThenReads) {
    const BusBridgeHandle handle = Open();
    const std::uint8_t out[2] = {0x31, 0x05};
    std::uint8_t in[3] = {};
    // The write succeeds and the read reports 2, so the result is the status of the second step.
    adapter.statuses = {0, 2};
    EXPECT_EQ(SendReceive(handle, out, 2, in, 3), 2);
    const auto headers = adapter.Headers();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_THAT(headers[0], ElementsAre(0x01, 0, 2, 0x38, 0, 0));
    EXPECT_THAT(headers[1], ElementsAre(0x04, 0, 3, 0x38, 0, 0));
    // The bytes were read before the status arrived, so they reach the caller even though the call
    // reports 2. The scripted adapter serves bytes counting up from 0xC0.
    EXPECT_THAT(in, ElementsAre(0xC0, 0xC1, 0xC2));
}

// When the write reports an error the read is left out, and a write of no bytes to the same
// address takes its place. The caller's input buffer stays untouched.
TEST_F(BridgeExportTest, SendReceiveAfterAFailedWriteEndsWithAZeroLengthWrite) {
    const BusBridgeHandle handle = Open();
    const std::uint8_t out[2] = {0x31, 0x05};
    std::uint8_t in[1] = {0x77};
    // The closing write is tried with success and with an error of its own; neither may replace
    // the 5 of the first write.
    for (std::uint8_t second : {0, 7}) {
        adapter.calls.clear();
        adapter.statuses = {5, second};
        EXPECT_EQ(SendReceive(handle, out, 2, in, 1), 5);
        const auto headers = adapter.Headers();
        ASSERT_EQ(headers.size(), 2u);
        EXPECT_THAT(headers[0], ElementsAre(0x01, 0, 2, 0x38, 0, 0));
        EXPECT_THAT(headers[1], ElementsAre(0x01, 0, 0, 0x38, 0, 0));
        // Each write takes three pipe calls: command, data, status. Calls 0 to 2 are the first
        // write, 3 is the second header and 4 its empty data phase.
        EXPECT_EQ(adapter.calls[4].pipe, kWriteDataPipe);
        EXPECT_THAT(adapter.calls[4].written, IsEmpty());
        EXPECT_EQ(in[0], 0x77);
        // The status returned is the one the error code keeps.
        EXPECT_EQ(LastErrorCode, 5);
    }
}

// Despite its name, SendSend also reads in its second step, so its second buffer is written to.
// Both exports must give the same packets, data, result and error code.
TEST_F(BridgeExportTest, SendSendDoesWhatSendReceiveDoes) {
    const BusBridgeHandle handle = Open();
    const std::uint8_t out[2] = {0x31, 0x05};
    std::vector<std::vector<Bytes>> headers;
    std::vector<Bytes> reads;
    for (auto* call : {&SendReceive, &SendSend}) {
        // Record and script are reset for each function, so both start from the same state and
        // their headers can be compared directly.
        adapter.calls.clear();
        adapter.statuses = {0, 4};
        std::uint8_t in[2] = {};
        EXPECT_EQ(call(handle, out, 2, in, 2), 4);
        EXPECT_EQ(LastErrorCode, 4);
        headers.push_back(adapter.Headers());
        reads.emplace_back(in, in + 2);
    }
    EXPECT_EQ(headers[0], headers[1]);
    EXPECT_EQ(headers[0].size(), 2u);
    EXPECT_EQ(reads[0], reads[1]);
}

// Items the library must refuse before any byte goes to the adapter, whatever the code was.
TEST_F(BridgeExportTest, RefusedCallsSendNothingAndLeaveTheirCode) {
    const BusBridgeHandle handle = Open();
    for (const auto& c : busbridge_cases::kRefusedCalls) {
        // Starting from 0 shows that the refusal sets the code; starting from 5 shows that it
        // replaces an older error.
        for (std::int16_t before : {0, 5}) {
            LastErrorCode = before;
            EXPECT_EQ(c.call(handle), c.status) << c.name;
            EXPECT_EQ(LastErrorCode, c.status) << c.name;
            EXPECT_EQ(IICError(handle), 1) << c.name;
        }
    }
    // Large enough for the length of 65 below; the array is full size so that only the limit is at
    // fault.
    const std::uint8_t out[65] = {0x31};
    std::uint8_t in[1] = {0x77};
    // A length refused in the first step ends the call at once. The zero-length write that follows
    // a write the adapter reported as failed is not sent, since no packet went out to begin with.
    EXPECT_EQ(SendSend(handle, out, 65, in, 1), 33);
    EXPECT_EQ(SendSend(handle, out, -1, in, 1), 33);
    EXPECT_EQ(LastErrorCode, 33);
    EXPECT_EQ(in[0], 0x77);
    EXPECT_THAT(adapter.calls, IsEmpty());
    // A NULL pointer with nothing to move is no fault: the zero-length write goes out.
    EXPECT_EQ(Send(handle, nullptr, 0, 0), 0);
    EXPECT_EQ(adapter.Headers().size(), 1u);
}

// Pipes whose every use throws, as an allocation failure inside the USB stack would.
class ThrowingPipes final : public UsbPipes {
  public:
    bool Write(std::uint8_t, const std::uint8_t*, std::uint32_t, std::uint32_t&) override {
        throw std::bad_alloc();
    }
    bool Read(std::uint8_t, std::uint8_t*, std::uint32_t, std::uint32_t&) override {
        throw std::bad_alloc();
    }
    bool ReadWithin(std::uint8_t, std::uint8_t*, std::uint32_t, std::uint32_t&, unsigned) override {
        throw std::bad_alloc();
    }
    VersionTriple DriverVersion() const override { throw std::bad_alloc(); }
};

// C callers cannot handle a C++ exception, so each export has to turn one into its own refusal
// value. This test runs without the fixture and therefore restores the factory, closes its handle
// and resets the code itself.
TEST(BridgeExceptions, NoExceptionCrossesAnExport) {
    // Opening: the failure of IICInit.
    UsbPipesFactory previous =
        SetUsbPipesFactory([]() -> std::unique_ptr<UsbPipes> { throw std::bad_alloc(); });
    EXPECT_EQ(IICInit(0x70, 400, 1000), -1);
    EXPECT_EQ(LastErrorCode, 22);
    EXPECT_EQ(IICInit(0x70, 400, 1000), -1);  // the slot stayed free

    // Working: every export that reaches the adapter gives its refusal value.
    SetUsbPipesFactory([] { return std::make_unique<ThrowingPipes>(); });
    const std::int32_t handle = IICInit(0x70, 400, 1000);
    ASSERT_EQ(handle, 0);
    // Only exports that use the pipes belong here. One that does not answers normally on an open
    // handle: ReadParPortStatus returns 0 there, and 0xFF is its refusal.
    const std::vector<std::string> reachTheAdapter = {"SendReceive",
                                                      "SendSend",
                                                      "Send",
                                                      "SendSub",
                                                      "SendSubInterLeaved",
                                                      "Receive",
                                                      "ReceiveSub",
                                                      "ReceiveSubInterLeaved",
                                                      "BusScan",
                                                      "GetVersions",
                                                      "CheckI2CBus"};
    for (const HandleCase& c : busbridge_cases::kHandleCases) {
        if (std::find(reachTheAdapter.begin(), reachTheAdapter.end(), c.name) !=
            reachTheAdapter.end()) {
            // The expected values are those for a bad handle, so a caller sees an internal
            // exception in the same form.
            EXPECT_EQ(c.call(0), c.refused) << c.name;
        }
    }
    // Closes while the throwing pipes are still the installed ones, and leaves slot 0 free for the
    // next test.
    IICClose(0);
    SetUsbPipesFactory(std::move(previous));
    LastErrorCode = 0;
}

TEST_F(BridgeExportTest, ErrorStringCoversEveryCode) {
    for (const auto& [code, text] : kErrorTexts) {
        LastErrorCode = code;
        char buffer[BUSBRIDGE_TEXT_BUFFER_SIZE];
        // Without a terminator written by ErrorString, the string built below would run on into
        // the filler and the comparison would fail.
        std::memset(buffer, 'x', sizeof buffer);
        // The handle argument plays no part: 12345 is far outside the table and the text is still
        // that of the current code.
        EXPECT_EQ(ErrorString(12345, buffer), buffer);
        EXPECT_EQ(std::string(buffer), text) << code;
        // Only codes above zero count as errors; for any other value IICError returns 0.
        EXPECT_EQ(IICError(0), code > 0 ? 1 : 0) << code;
        // Neither looking up the text nor asking for the error clears the code.
        EXPECT_EQ(LastErrorCode, code);
    }
}

// Without a buffer there is nowhere to put the text, so the caller gets NULL and has to check
// before printing.
TEST_F(BridgeExportTest, ErrorStringWithoutABufferGivesNullAndKeepsTheCode) {
    LastErrorCode = 13;
    EXPECT_EQ(ErrorString(0, nullptr), nullptr);
    EXPECT_EQ(LastErrorCode, 13);
}

// Every index is past the end while the list is empty. The 15 comes back only as the return value:
// the output byte and the process-wide code stay as they were.
TEST_F(BridgeExportTest, DeviceAddressesBeforeAnyScanAreNotPresent) {
    const BusBridgeHandle handle = Open();
    for (std::uint8_t index : {0, 1, 255}) {
        LastErrorCode = 4;
        std::uint8_t address = 0x5A;
        EXPECT_EQ(GetDeviceAddress(handle, index, &address), 15);
        EXPECT_EQ(address, 0x5A);
        EXPECT_EQ(LastErrorCode, 4);
    }
}

TEST_F(BridgeExportTest, BusScanProbesEveryWriteAddressWithAZeroLengthWrite) {
    // Devices answer at 0x70 and 0xA0 (7-bit 0x38 and 0x50); every other address times out.
    adapter.statusForHeader = [](const std::vector<std::uint8_t>& header) -> std::uint8_t {
        // Byte 3 of the header is the 7-bit address, so this answers for write addresses 0x70 and
        // 0xA0 and reports 5 for the rest.
        return header[3] == 0x38 || header[3] == 0x50 ? 0 : 5;
    };
    const BusBridgeHandle handle = Open(0x70);
    // Differs from both answering devices, so the check after the scan can tell the handle's own
    // address from one left over by a probe.
    SetAddress(handle, 0x42);
    std::uint8_t found = 0;
    EXPECT_EQ(BusScan(handle, &found), 0);
    EXPECT_EQ(found, 2);
    // The last probe (0xFE) was not answered; the scan that ran leaves no error behind.
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_EQ(IICError(handle), 0);
    const auto headers = adapter.Headers();
    // One probe for each 7-bit address, 0 to 127, which are the write addresses 0x00, 0x02 up to
    // 0xFE.
    ASSERT_EQ(headers.size(), 128u);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        EXPECT_THAT(headers[i], ElementsAre(0x01, 0, 0, i, 0, 0));
    }
    std::uint8_t address = 0;
    EXPECT_EQ(GetDeviceAddress(handle, 0, &address), 0);
    // The list holds 8-bit write addresses in the order probed: 0x38 is stored as 0x70 and comes
    // before 0xA0.
    EXPECT_EQ(address, 0x70);
    EXPECT_EQ(GetDeviceAddress(handle, 1, &address), 0);
    EXPECT_EQ(address, 0xA0);
    // Valid indexes run from 0 to found - 1, so with two devices index 2 is the first to give 15.
    EXPECT_EQ(GetDeviceAddress(handle, 2, &address), 15);

    // The handle's own address is back, and a new scan replaces the list.
    adapter.calls.clear();
    adapter.statusForHeader = [](const auto&) -> std::uint8_t { return 5; };
    std::uint8_t data[1] = {0};
    Receive(handle, data, 0, 1);
    // 0x42 shifted right by one. Had the scan left its last probe address in place, this would be
    // 0x7F.
    EXPECT_EQ(adapter.Headers()[0][3], 0x21);
    // An empty bus is a successful scan with a count of 0, not an error.
    EXPECT_EQ(BusScan(handle, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_EQ(GetDeviceAddress(handle, 0, &address), 15);
}

// An adapter that fails a probe's transfer would fail every later one too, each after the whole
// time-out: the scan stops there and reports the step's code instead of "nothing found".
TEST_F(BridgeExportTest, BusScanStopsAtTheFirstProbeTheAdapterFails) {
    const struct {
        std::uint8_t pipe;
        std::int16_t code;
    } cases[] = {{kCommandPipe, 11}, {kStatusPipe, 13}};
    // A failed command transfer gives 11 and a failed status transfer 13; in both cases the scan
    // must end after one probe instead of going on to all 128.
    for (const auto& c : cases) {
        const BusBridgeHandle handle = Open(0x70);
        adapter.calls.clear();
        adapter.fault = testing::PipeFault{c.pipe, false, 0};
        // A value the scan cannot leave by accident: it has to be overwritten with 0 even though
        // the call fails.
        std::uint8_t found = 0x5A;
        EXPECT_EQ(BusScan(handle, &found), c.code);
        EXPECT_EQ(LastErrorCode, c.code);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(adapter.Headers().size(), 1u);
        std::uint8_t address = 0;
        EXPECT_EQ(GetDeviceAddress(handle, 0, &address), 15);
        // The handle's own address is back.
        adapter.fault.reset();
        // The first transaction after a USB failure may begin with reads that empty the pipes, but
        // those are not headers, so the first header is still the Receive's own.
        adapter.calls.clear();
        std::uint8_t data[1] = {0};
        Receive(handle, data, 0, 1);
        EXPECT_EQ(adapter.Headers()[0][3], 0x38);
        // Frees the slot so that the second case starts with an empty table again.
        IICClose(handle);
    }
}

// The two exports report the same code in different ways: the read returns 0 and only sets 20,
// while the write also returns it.
TEST_F(BridgeExportTest, ParallelPortIsAnsweredWithNoLptDevice) {
    const BusBridgeHandle handle = Open();
    LastErrorCode = 0;
    EXPECT_EQ(ReadParPortStatus(handle), 0);
    EXPECT_EQ(LastErrorCode, 20);
    LastErrorCode = 0;
    EXPECT_EQ(WriteParPortData(handle, 0x1234), 20);
    EXPECT_EQ(LastErrorCode, 20);
    EXPECT_EQ(Text(), "No lpt device");
    // Reading from a handle outside the table gives 0xFF, so the 0 above is the answer for a valid
    // handle.
    EXPECT_EQ(ReadParPortStatus(kBeyondTable), 0xFF);
    EXPECT_THAT(adapter.calls, IsEmpty());
}

TEST_F(BridgeExportTest, VersionsAndBusState) {
    adapter.driverVersion = {1, 0, 26};
    const BusBridgeHandle handle = Open();
    std::uint16_t fixed[3] = {};
    std::uint16_t driver[3] = {};
    // A stale error, to show that a successful version query clears the code.
    LastErrorCode = 9;
    EXPECT_EQ(GetVersions(handle, fixed, driver), 0);
    EXPECT_THAT(fixed, ElementsAre(3, 0, 1));
    EXPECT_THAT(driver, ElementsAre(1, 0, 26));
    EXPECT_EQ(LastErrorCode, 0);

    adapter.statuses = {6};
    std::uint8_t busState = 0;
    EXPECT_EQ(CheckI2CBus(handle, &busState), 6);
    EXPECT_EQ(LastErrorCode, 6);
    // The state byte is filled in even though the status is 6, because the data phase comes before
    // the status.
    EXPECT_EQ(busState, 0xC0);
}

}  // namespace
}  // namespace busbridge
