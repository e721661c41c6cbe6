// The FT4222 transfers against a scripted FTDI table: calls, flags and results in order.
#include "ft4222_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera_link.h"
#include "scripted_ftdi.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ScriptedFtdi;
using testing::ScriptedRead;
using testing::ScriptedStatus;

const std::vector<std::string> kRecovery{"Reset", "ReadEx 38 07 1", "Reset"};

class Ft4222TransferTest : public ::testing::Test {
  protected:
    Ft4222Port Port() { return {&ftdi_.Table(), &ftdi_, 0x38, false, kFt4222AttemptLimit}; }
    std::int16_t ReadRegister00(std::uint8_t& value) {
        const std::uint8_t subAddress[] = {0x31, 0x00};
        return Ft4222Read(Port(), subAddress, 2, &value, 1);
    }
    std::int16_t WriteRegisterFF(std::uint8_t value) {
        const std::uint8_t bytes[] = {0x30, 0xFF, value};
        return Ft4222Write(Port(), bytes, 3);
    }
    void ScriptStatuses(std::initializer_list<std::uint8_t> bytes) {
        for (auto byte : bytes) {
            ftdi_.statuses.push_back({0, byte});
        }
    }

    ScriptedFtdi ftdi_;
};

TEST_F(Ft4222TransferTest, ACleanRegisterReadMakesExactlyFourCalls) {
    ScriptStatuses({0x40, 0x20});
    ftdi_.reads.push_back({0, 1});
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), 0);
    EXPECT_EQ(value, 0xD0);
    EXPECT_THAT(ftdi_.calls,
                ElementsAre("WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1", "GetStatus"));
}

TEST_F(Ft4222TransferTest, TheSerialNumberIsReadAfterARepeatedStart) {
    ScriptStatuses({0x41, 0x40, 0x20});
    SerialNumber serial{};
    const std::uint8_t subAddress[] = {0x25};
    EXPECT_EQ(Ft4222Read(Port(), subAddress, 1, serial.data(), 16), 0);
    EXPECT_THAT(ftdi_.calls, ElementsAre("WriteEx 38 02 [25]", "GetStatus", "GetStatus",
                                         "ReadEx 38 07 16", "GetStatus"));
    EXPECT_EQ(serial[15], 0xDF);
}

TEST_F(Ft4222TransferTest, AReadThatDeliversNothingReturnsTheMissingCount) {
    ScriptStatuses({0x40, 0x20});
    ftdi_.reads.push_back({0, 0});
    EepromChunk chunk{};
    const std::uint8_t subAddress[] = {0xA1, 0x10};
    EXPECT_EQ(Ft4222Read(Port(), subAddress, 2, chunk.data(), 16), 16);
    EXPECT_EQ(ftdi_.Count("WriteEx"), 1u);
}

TEST_F(Ft4222TransferTest, AReadWhoseWritePhaseErrsRecoversAndTriesAgain) {
    ScriptStatuses({0x42, 0x40, 0x20});
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), 0);
    std::vector<std::string> expected{"WriteEx 38 02 [31 00]", "GetStatus"};
    expected.insert(expected.end(), kRecovery.begin(), kRecovery.end());
    expected.insert(expected.end(),
                    {"WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1", "GetStatus"});
    EXPECT_THAT(ftdi_.calls, ElementsAreArray(expected));
}

TEST_F(Ft4222TransferTest, AReadErrorAfterTheReadPhaseResetsWithoutARecoveryRead) {
    ScriptStatuses({0x40, 0x22, 0x40, 0x20});
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), 0);
    EXPECT_THAT(ftdi_.calls, ElementsAre("WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1",
                                         "GetStatus", "Reset", "WriteEx 38 02 [31 00]", "GetStatus",
                                         "ReadEx 38 07 1", "GetStatus"));
}

TEST_F(Ft4222TransferTest, AReadPhaseNeverAcknowledgedIsRetriedAndReportedAsAFailure) {
    // 0x24 after the read (idle, address not acknowledged): the next attempt follows, and when
    // the attempts run out the read has failed; no byte was read.
    Ft4222Port port = Port();
    port.attemptLimit = 5;
    for (int i = 0; i < port.attemptLimit; ++i) {
        ScriptStatuses({0x40, 0x24});
    }
    std::uint8_t value = 0;
    const std::uint8_t subAddress[] = {0x31, 0x00};
    EXPECT_EQ(Ft4222Read(port, subAddress, 2, &value, 1), -1);
    EXPECT_EQ(ftdi_.Count("WriteEx"), 5u);
    EXPECT_EQ(ftdi_.Count("ReadEx 38 07 1"), 5u);
    EXPECT_EQ(ftdi_.Count("Reset"), 0u);
}

TEST_F(Ft4222TransferTest, AReadThatAcknowledgesOnALaterAttemptSucceeds) {
    ScriptStatuses({0x40, 0x24, 0x40, 0x28, 0x40, 0x20});
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), 0);
    EXPECT_EQ(ftdi_.Count("WriteEx"), 3u);
}

TEST_F(Ft4222TransferTest, AReadPollBudgetIsSharedByAllAttemptsOfTheCall) {
    // Every attempt polls once; the tenth poll of the call ends its attempt with a recovery.
    for (int i = 0; i < 9; ++i) {
        ScriptStatuses({0x40, 0x24});
    }
    ScriptStatuses({0x40, 0x40, 0x20});
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), 0);
    EXPECT_EQ(ftdi_.Count("WriteEx"), 11u);
    EXPECT_EQ(ftdi_.Count("Reset"), 2u);
    EXPECT_EQ(ftdi_.Count("ReadEx 38 07 1"), 11u);  // 10 read phases and 1 recovery read
}

TEST_F(Ft4222TransferTest, AFailedWriteExEndsTheAttemptAndAFailedStatusCallRecovers) {
    ftdi_.writeExResults = {10};  // FT_FAILED_TO_WRITE_DEVICE: a failed transfer, not a pull
    ftdi_.statuses = {{1, 0}, {0, 0x40}, {0, 0x20}};
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), 0);
    std::vector<std::string> expected{"WriteEx 38 02 [31 00]", "WriteEx 38 02 [31 00]",
                                      "GetStatus"};
    expected.insert(expected.end(), kRecovery.begin(), kRecovery.end());
    expected.insert(expected.end(), {"GetStatus", "ReadEx 38 07 1", "GetStatus"});
    EXPECT_THAT(ftdi_.calls, ElementsAreArray(expected));
}

TEST_F(Ft4222TransferTest, ACleanWriteMakesOneWriteAndOnePoll) {
    ScriptStatuses({0x20});
    EXPECT_EQ(WriteRegisterFF(0x5A), 0);
    EXPECT_THAT(ftdi_.calls, ElementsAre("Write 38 [30 FF 5A]", "GetStatus"));
}

TEST_F(Ft4222TransferTest, AWriteStillBusyIsPolledUntilTheBudgetRecoversTheBus) {
    ScriptStatuses({0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x20});
    EXPECT_EQ(WriteRegisterFF(1), 0);
    std::vector<std::string> expected{"Write 38 [30 FF 01]"};
    expected.insert(expected.end(), 10, "GetStatus");
    expected.insert(expected.end(), kRecovery.begin(), kRecovery.end());
    expected.insert(expected.end(), {"Write 38 [30 FF 01]", "GetStatus"});
    EXPECT_THAT(ftdi_.calls, ElementsAreArray(expected));
}

TEST_F(Ft4222TransferTest, AWriteWithoutAcknowledgeIsTriedOneHundredTimes) {
    ftdi_.statusWhenScriptEnds = {0, 0x24};
    EXPECT_EQ(WriteRegisterFF(1), -1);
    EXPECT_EQ(ftdi_.Count("Write "), 100u);
    EXPECT_EQ(ftdi_.Count("GetStatus"), 100u);
    // Every tenth poll used up the budget of the call.
    EXPECT_EQ(ftdi_.Count("ReadEx 38 07 1"), 10u);
    EXPECT_EQ(ftdi_.Count("Reset"), 20u);
}

TEST_F(Ft4222TransferTest, AWriteThatFailsOnEveryAttemptEndsAfterTheLimit) {
    ftdi_.writeResults.assign(200, 1);
    EXPECT_EQ(WriteRegisterFF(1), -1);
    EXPECT_EQ(ftdi_.calls.size(), 100u);
    EXPECT_EQ(ftdi_.Count("GetStatus"), 0u);
}

TEST_F(Ft4222TransferTest, ACleanWriteSeenOnTheLastPollOfTheBudgetFailsWithoutAnotherAttempt) {
    // Nine polls of the first attempt end on 0x24; the tenth poll of the budget sees 0x20.
    for (int i = 0; i < 9; ++i) {
        ScriptStatuses({0x24});
    }
    ScriptStatuses({0x20});
    EXPECT_EQ(WriteRegisterFF(1), -1);
    EXPECT_EQ(ftdi_.Count("Write "), 10u);
    EXPECT_EQ(ftdi_.Count("Reset"), 2u);
    EXPECT_EQ(ftdi_.calls.back(), "Reset");
}

TEST_F(Ft4222TransferTest, AFailedStatusCallDuringAWriteKeepsPolling) {
    ftdi_.statuses = {{1, 0}, {0, 0x20}};
    EXPECT_EQ(WriteRegisterFF(1), 0);
    EXPECT_THAT(ftdi_.calls, ElementsAre("Write 38 [30 FF 01]", "GetStatus", "GetStatus"));
}

TEST_F(Ft4222TransferTest, AnAbsentAdapterIsNeverCalled) {
    Ft4222Port port = Port();
    port.absent = true;
    std::uint8_t value = 0x77;
    const std::uint8_t subAddress[] = {0x31, 0x00};
    const std::uint8_t bytes[] = {0x30, 0xFF, 1};
    EXPECT_EQ(Ft4222Read(port, subAddress, 2, &value, 1), 0);
    EXPECT_EQ(Ft4222Write(port, bytes, 3), 0);
    EXPECT_TRUE(ftdi_.calls.empty());
    EXPECT_EQ(value, 0x77);
}

// A cable pulled at each call of a transfer: the call's status says the device is gone, the
// transfer records it and calls nothing more (no recovery, no other attempt).
struct GoneCase {
    const char* step;
    void (*script)(ScriptedFtdi& ftdi, FtStatus gone);
    bool read;
    std::vector<std::string> calls;
};

const GoneCase kGoneCases[] = {
    {"the write phase",
     [](ScriptedFtdi& f, FtStatus gone) { f.writeExResults = {gone}; },
     true,
     {"WriteEx 38 02 [31 00]"}},
    {"the write phase's poll",
     [](ScriptedFtdi& f, FtStatus gone) {
         f.statuses = {{gone, 0}};
     },
     true,
     {"WriteEx 38 02 [31 00]", "GetStatus"}},
    {"the read phase",
     [](ScriptedFtdi& f, FtStatus gone) {
         f.statuses = {{0, 0x40}};
         f.reads = {{gone, 0}};
     },
     true,
     {"WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1"}},
    {"the read's final status",
     [](ScriptedFtdi& f, FtStatus gone) {
         f.statuses = {{0, 0x40}, {gone, 0}};
     },
     true,
     {"WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1", "GetStatus"}},
    {"a later attempt's write phase",
     [](ScriptedFtdi& f, FtStatus gone) {
         f.statuses = {{0, 0x40}, {0, 0x24}};
         f.writeExResults = {0, gone};
     },
     true,
     {"WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1", "GetStatus",
      "WriteEx 38 02 [31 00]"}},
    {"a write",
     [](ScriptedFtdi& f, FtStatus gone) { f.writeResults = {gone}; },
     false,
     {"Write 38 [30 FF 01]"}},
    {"a write's poll",
     [](ScriptedFtdi& f, FtStatus gone) {
         f.statuses = {{0, 0x21}, {gone, 0}};
     },
     false,
     {"Write 38 [30 FF 01]", "GetStatus", "GetStatus"}},
};

TEST_F(Ft4222TransferTest, AnAdapterFoundGoneEndsTheTransferAtOnce) {
    for (const FtStatus goneStatus : {kFtDeviceNotFound, kFtDeviceNotOpened, kFtIoError}) {
        for (const GoneCase& c : kGoneCases) {
            SCOPED_TRACE(std::string(c.step) + ", status " + std::to_string(goneStatus));
            ScriptedFtdi ftdi;
            c.script(ftdi, goneStatus);
            FtStatus gone = 0;
            Ft4222Port port{&ftdi.Table(), &ftdi, 0x38, false, kFt4222AttemptLimit, &gone};
            std::uint8_t value = 0x77;
            const std::uint8_t subAddress[] = {0x31, 0x00};
            const std::uint8_t bytes[] = {0x30, 0xFF, 1};
            const std::int16_t result =
                c.read ? Ft4222Read(port, subAddress, 2, &value, 1) : Ft4222Write(port, bytes, 3);
            EXPECT_EQ(result, -1);
            EXPECT_EQ(gone, goneStatus);
            EXPECT_THAT(ftdi.calls, ElementsAreArray(c.calls));
        }
    }
}

TEST_F(Ft4222TransferTest, AnAdapterFoundGoneEndsTheTransferEvenWithNowhereToRecordIt) {
    ftdi_.statuses = {{kFtIoError, 0}};
    std::uint8_t value = 0;
    EXPECT_EQ(ReadRegister00(value), -1);
    EXPECT_THAT(ftdi_.calls, ElementsAre("WriteEx 38 02 [31 00]", "GetStatus"));
}

TEST_F(Ft4222TransferTest, TheAttemptLimitBoundsTheAttempts) {
    Ft4222Port port = Port();
    port.attemptLimit = 3;
    ftdi_.statusWhenScriptEnds = {0, 0x24};
    const std::uint8_t bytes[] = {0x30, 0xFF, 1};
    EXPECT_EQ(Ft4222Write(port, bytes, 3), -1);
    EXPECT_EQ(ftdi_.Count("Write "), 3u);
}

}  // namespace
}  // namespace t9l53
