// A Linux I2C bus end to end: the link's i2c-dev calls against the emulated /dev/i2c-3 (served
// in this process under umockdev's preload), the bytes on the bus, the bus log, and the
// messages of a connection that cannot be made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bus_log.h"
#include "emulated_i2c_dev.h"
#include "i2cdev_link.h"
#include "link_session.h"
#include "ordinary_user.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kBus3 = "dongle = I2CDEV\nbus = 3\n";

class I2cDevEmulatedTest : public testing::LinkSession {
  protected:
    void TearDown() override {
        StopBusLog();
        bus_.reset();
        LinkSession::TearDown();
    }
    void Attach(emu::I2cDevOptions options = {}) {
        options.bus.trace = trace_;
        std::string error;
        bus_ = emu::EmulatedI2cDev::Start(options, error);
        ASSERT_TRUE(bus_) << error;
    }
    void AttachAndConnect(emu::I2cDevOptions options = {}) {
        Attach(std::move(options));
        ASSERT_EQ(Connect(kBus3), 0);
        ASSERT_THAT(messages, IsEmpty());
    }
    std::vector<std::string> Trace() const { return trace_->Lines(); }

    std::unique_ptr<emu::EmulatedI2cDev> bus_;
    std::shared_ptr<emu::MemoryTrace> trace_ = std::make_shared<emu::MemoryTrace>();
};

TEST_F(I2cDevEmulatedTest, EachAccessIsOneTransactionWithItsSubAddressBytes) {
    AttachAndConnect();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(value, 0x80);
    EXPECT_EQ(WriteCameraRegister(0xFF, 0x5A), kAccessOk);
    SerialNumber serial{};
    EXPECT_EQ(ReadSerialNumber(serial), kAccessOk);
    EXPECT_EQ(serial[0], 0x54);
    EepromChunk chunk{};
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<std::uint8_t>(0xC0 + i);
    }
    EXPECT_EQ(WriteEepromPage(0xA1, 0x10, chunk), kAccessOk);
    EepromChunk back{};
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, back), kAccessOk);
    EXPECT_EQ(back, chunk);
    EXPECT_THAT(Trace(),
                ElementsAre("R 70 31 00 : 80", "W 70 30 FF 5A",
                            "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31",
                            "W 70 A0 10 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF",
                            "R 70 A1 10 : C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF"));
}

TEST_F(I2cDevEmulatedTest, AFailedTransferIs0x1000AndTheBusStaysUsable) {
    emu::I2cDevOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};
    AttachAndConnect(options);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x0A, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x0A, 1), kAccessOk);
    EXPECT_EQ(ReadCameraRegister(0x0B, value), kAccessOk);
    EXPECT_EQ(value, 0x03);
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 0A : NACK", "W 70 30 0A 01", "R 70 31 0B : 03"));
}

TEST_F(I2cDevEmulatedTest, TheNodeStaysOpenUntilCloseLink) {
    AttachAndConnect();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    const int descriptor = I2cDevDescriptor(Link());
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(ReadCameraRegister(0x01, value), kAccessOk);
    EXPECT_EQ(I2cDevDescriptor(Link()), descriptor);
    CloseLink();
    EXPECT_EQ(I2cDevDescriptor(Link()), -1);
    testing::ExpectEveryAccessFails();
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 00 : 80", "R 70 31 01 : 40"));
}

// A bus pulled during an access: the dead file is closed and every access says the bus was
// unplugged, without bus traffic, until the connection step opens it again.
TEST_F(I2cDevEmulatedTest, AnUnplugClosesTheDeadFileAndAReconnectOpensTheBusAgain) {
    emu::I2cDevOptions options;
    options.cable.unplugAt = 2;
    AttachAndConnect(options);
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(WriteCameraRegister(0x01, 0x22), kAccessFailed);
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterUnplugged);
    EXPECT_THAT(Link().LastCauseText(),
                HasSubstr("adapter unplugged: the I2C bus /dev/i2c-3 went away (No such device)"));
    EXPECT_EQ(I2cDevDescriptor(Link()), -1);

    std::string error;
    ASSERT_TRUE(bus_->Replug(error)) << error;
    EXPECT_EQ(ReadCameraRegister(0x01, value), kAccessFailed);
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterUnplugged);
    EXPECT_EQ(Link().Reconnect().outcome, ConnectOutcome::Connected);
    EXPECT_EQ(ReadCameraRegister(0x01, value), kAccessOk);
    EXPECT_EQ(value, 0x40);
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 00 : 80", "R 70 31 01 : 40"));
}

TEST_F(I2cDevEmulatedTest, AReconnectWhileTheBusIsOutSaysItIsMissing) {
    AttachAndConnect();
    bus_->Unplug();
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterUnplugged);
    EXPECT_EQ(Link().Reconnect().outcome, ConnectOutcome::AdapterNotConnected);
    EXPECT_EQ(Link().LastCause().kind, CauseKind::AdapterMissing);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(Trace(), IsEmpty());
}

TEST_F(I2cDevEmulatedTest, TheBusLogHasTheEmulatorsLinesAndTheStatusOfFailures) {
    emu::I2cDevOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};
    AttachAndConnect(options);
    const auto log = std::filesystem::temp_directory_path() /
                     ("t9l53-bus-log-" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(log);
    std::string error;
    ASSERT_TRUE(StartBusLog(log.string(), error)) << error;
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(ReadCameraRegister(0x0A, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x01, 0x41), kAccessOk);
    StopBusLog();
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::filesystem::remove(log);
    EXPECT_THAT(lines,
                ElementsAre("R 70 31 00 : 80",
                            "R 70 31 0A : ERROR 0x1000 # the camera did not acknowledge (NACK at "
                            "address 0x70): No such device or address from /dev/i2c-3",
                            "W 70 30 01 41"));
    EXPECT_THAT(Trace(), ElementsAre("R 70 31 00 : 80", "R 70 31 0A : NACK", "W 70 30 01 41"));
}

// Every access after a connection refused by the node fails for that reason, with its fix;
// after CloseLink, because nothing is open.
TEST_F(I2cDevEmulatedTest, AccessesAfterADeniedConnectionSayItsCauseUntilCloseLink) {
    emu::I2cDevOptions options;
    options.noAccess = true;
    Attach(options);
    {
        testing::AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready());
        EXPECT_EQ(Connect(kBus3), 0);
    }
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(LastLinkCauseText(),
              "access denied: no permission to open /dev/i2c-3; add the user to the i2c group "
              "(\"sudo usermod -aG i2c $USER\") and log in again");
    CloseLink();
    EXPECT_EQ(WriteCameraRegister(0x00, 1), kAccessFailed);
    EXPECT_EQ(LastLinkCauseText(),
              "no adapter: the I2C bus /dev/i2c-3 is not open (see the connection message)"
              "; plug the adapter in and the window connects by itself (or name the right one in "
              "the settings and start the window again)");
    EXPECT_THAT(Trace(), IsEmpty());
}

struct FailureCase {
    const char* name;
    const char* settings;
    bool plainI2c;
    bool noAccess;
    const char* reason;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class I2cDevConnectionFailure : public I2cDevEmulatedTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(I2cDevConnectionFailure, IsOneMessageAndNoAccessReachesTheBus) {
    emu::I2cDevOptions options;
    options.plainI2c = GetParam().plainI2c;
    options.noAccess = GetParam().noAccess;
    Attach(options);
    {
        testing::AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready());
        EXPECT_EQ(Connect(GetParam().settings), 0);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr(testing::kConnectionFailed + "\n" + GetParam().reason));
    testing::ExpectEveryAccessFails();
    EXPECT_THAT(Trace(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, I2cDevConnectionFailure,
    ::testing::Values(
        FailureCase{"MissingBus", "dongle = I2CDEV\n", true, false,
                    "The settings name no I2C bus: add the key bus with the bus number (\"bus = "
                    "1\" for /dev/i2c-1) or the node's path (\"bus = /dev/i2c-1\")."},
        FailureCase{"NoSuchBus", "dongle = I2CDEV\nbus = 5\n", true, false,
                    "There is no I2C bus /dev/i2c-5. Buses present: /dev/i2c-3."},
        FailureCase{"PermissionDenied", kBus3, true, true,
                    "No permission to open /dev/i2c-3. The user needs read and write access to "
                    "it, usually as a member of the i2c group: check with \"ls -l /dev/i2c-3\" "
                    "and \"id -nG\"; add the user with \"sudo usermod -aG i2c $USER\" and log "
                    "in again."},
        FailureCase{"NoPlainI2c", kBus3, false, false,
                    "/dev/i2c-3 cannot make plain I2C transfers (its adapter lacks I2C_FUNC_I2C, "
                    "as an SMBus-only controller does), which the camera needs."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t9l53
