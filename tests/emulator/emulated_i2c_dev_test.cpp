// The emulated Linux I2C bus as any i2c-dev program meets it: the sysfs entry, the node and the
// kernel's ioctls, with the camera and its faults behind them; and the --i2c-dev option.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "emulated_i2c_dev.h"

namespace t9l53::emu {
namespace {

using ::testing::ElementsAre;

class EmulatedI2cDevTest : public ::testing::Test {
  protected:
    void Start(I2cDevOptions options = {}) {
        options.bus.trace = trace_;
        std::string error;
        bus_ = EmulatedI2cDev::Start(options, error);
        ASSERT_TRUE(bus_) << error;
        descriptor_ = ::open("/dev/i2c-3", O_RDWR | O_CLOEXEC);
        ASSERT_GE(descriptor_, 0) << std::strerror(errno);
    }
    void TearDown() override {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        bus_.reset();
    }
    // One I2C_RDWR: a write of `written`, then (when `length`) a read; -1 or the message count.
    int Transfer(std::vector<std::uint8_t> written, std::uint8_t* read, std::uint16_t length,
                 std::uint16_t address = 0x38) {
        i2c_msg messages[2] = {
            {address, 0, static_cast<std::uint16_t>(written.size()), written.data()},
            {address, I2C_M_RD, length, read},
        };
        i2c_rdwr_ioctl_data request{messages, length > 0 ? 2u : 1u};
        return ::ioctl(descriptor_, I2C_RDWR, &request);
    }

    std::unique_ptr<EmulatedI2cDev> bus_;
    std::shared_ptr<MemoryTrace> trace_ = std::make_shared<MemoryTrace>();
    int descriptor_ = -1;
};

TEST_F(EmulatedI2cDevTest, SysfsListsTheBusByItsClass) {
    Start();
    std::ifstream name("/sys/class/i2c-dev/i2c-3/name");
    std::string text;
    std::getline(name, text);
    EXPECT_EQ(text, "T9L53 emulated I2C bus");
    std::ifstream dev("/sys/class/i2c-dev/i2c-3/dev");
    std::getline(dev, text);
    EXPECT_EQ(text, "89:3");
}

TEST_F(EmulatedI2cDevTest, FunctionsAndTransfersReachTheCamera) {
    Start();
    unsigned long functions = 0;
    ASSERT_EQ(::ioctl(descriptor_, I2C_FUNCS, &functions), 0);
    EXPECT_NE(functions & I2C_FUNC_I2C, 0u);
    EXPECT_NE(functions & I2C_FUNC_SMBUS_QUICK, 0u);

    EXPECT_EQ(Transfer({0x30, 0x00, 0x5A}, nullptr, 0), 1);
    std::uint8_t value = 0;
    EXPECT_EQ(Transfer({0x31, 0x00}, &value, 1), 2);
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(bus_->CameraRegister(0x00), 0x5A);
    // Nobody at another address: the kernel's ENXIO, and the bytes read are not touched.
    value = 0x21;
    EXPECT_EQ(Transfer({0x31, 0x00}, &value, 1, 0x20), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(value, 0x21);
    EXPECT_THAT(trace_->Lines(),
                ElementsAre("W 70 30 00 5A", "R 70 31 00 : 5A", "R 40 31 00 : NACK"));
}

TEST_F(EmulatedI2cDevTest, SmbusProbesAsI2cdetectMakesThem) {
    Start();
    ASSERT_EQ(::ioctl(descriptor_, I2C_SLAVE, 0x38), 0);
    i2c_smbus_ioctl_data quick{I2C_SMBUS_WRITE, 0, I2C_SMBUS_QUICK, nullptr};
    EXPECT_EQ(::ioctl(descriptor_, I2C_SMBUS, &quick), 0);
    ASSERT_EQ(::ioctl(descriptor_, I2C_SLAVE, 0x50), 0);
    i2c_smbus_data data{};
    i2c_smbus_ioctl_data receive{I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &data};
    EXPECT_EQ(::ioctl(descriptor_, I2C_SMBUS, &receive), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(::ioctl(descriptor_, I2C_SLAVE, 0x80), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_THAT(trace_->Lines(), ElementsAre("W 70", "R A0 : NACK"));
}

TEST_F(EmulatedI2cDevTest, FaultsOfTheBusAndTheCamera) {
    I2cDevOptions options;
    options.plainI2c = false;
    options.bus.silent = true;
    Start(options);
    unsigned long functions = 0;
    ASSERT_EQ(::ioctl(descriptor_, I2C_FUNCS, &functions), 0);
    EXPECT_EQ(functions & I2C_FUNC_I2C, 0u);
    EXPECT_EQ(Transfer({0x30, 0x00, 0x5A}, nullptr, 0), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
    EXPECT_EQ(::ioctl(descriptor_, 0x1234, nullptr), -1);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_TRUE(trace_->Lines().empty());
}

// A second bus joins the first one's testbed with a camera, state and trace of its own.
TEST_F(EmulatedI2cDevTest, PulledBusFailsEveryCallAndComesBackForNewFilesOnly) {
    Start();
    std::uint8_t value = 0;
    ASSERT_EQ(Transfer({0x30, 0x00, 0x11}, nullptr, 0), 1);
    bus_->Unplug();
    EXPECT_FALSE(bus_->Plugged());
    errno = 0;
    EXPECT_EQ(Transfer({0x30, 0x00, 0x22}, nullptr, 0), -1);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(::open("/dev/i2c-3", O_RDWR | O_CLOEXEC), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::ifstream("/sys/class/i2c-dev/i2c-3/name").is_open());

    std::string error;
    ASSERT_TRUE(bus_->Replug(error)) << error;
    errno = 0;
    EXPECT_EQ(Transfer({0x31, 0x00}, &value, 1), -1);  // the file opened before stays dead
    EXPECT_EQ(errno, ENODEV);
    ::close(descriptor_);
    descriptor_ = ::open("/dev/i2c-3", O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor_, 0) << std::strerror(errno);
    EXPECT_EQ(Transfer({0x31, 0x00}, &value, 1), 2);
    EXPECT_EQ(value, 0x11);
    EXPECT_THAT(trace_->Lines(), ElementsAre("W 70 30 00 11", "R 70 31 00 : 11"));
}

TEST_F(EmulatedI2cDevTest, PullAtATransactionCutsItAndReplugsAfterThePause) {
    I2cDevOptions options;
    options.cable.unplugAt = 2;
    options.cable.replugAfter = std::chrono::milliseconds(0);
    Start(options);
    ASSERT_EQ(Transfer({0x30, 0x00, 0x11}, nullptr, 0), 1);
    errno = 0;
    EXPECT_EQ(Transfer({0x30, 0x00, 0x22}, nullptr, 0), -1);
    EXPECT_EQ(errno, ENODEV);
    // The cable's thread plugs it back in at once; a few milliseconds at most.
    for (int tries = 0; tries < 5000 && !bus_->Plugged(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(bus_->Plugged());
    ::close(descriptor_);
    descriptor_ = ::open("/dev/i2c-3", O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor_, 0) << std::strerror(errno);
    std::uint8_t value = 0;
    EXPECT_EQ(Transfer({0x31, 0x00}, &value, 1), 2);
    EXPECT_EQ(value, 0x11);
    EXPECT_THAT(trace_->Lines(), ElementsAre("W 70 30 00 11", "R 70 31 00 : 11"));
}

TEST(EmulatedI2cDevBuses, EachBusHasItsOwnCameraAndTrace) {
    std::string error;
    I2cDevOptions options;
    const auto traceOf3 = std::make_shared<MemoryTrace>();
    options.bus.trace = traceOf3;
    const auto bus3 = EmulatedI2cDev::Start(options, error);
    ASSERT_TRUE(bus3) << error;
    const auto traceOf4 = std::make_shared<MemoryTrace>();
    options.bus.trace = traceOf4;
    options.busNumber = 4;
    const auto bus4 = EmulatedI2cDev::Start(options, error, bus3.get());
    ASSERT_TRUE(bus4) << error;

    const struct {
        const char* node;
        std::uint8_t value;
    } kWrites[] = {{"/dev/i2c-3", 0x33}, {"/dev/i2c-4", 0x44}};
    for (const auto& write : kWrites) {
        const int descriptor = ::open(write.node, O_RDWR | O_CLOEXEC);
        ASSERT_GE(descriptor, 0) << write.node << ": " << std::strerror(errno);
        std::uint8_t bytes[] = {0x30, 0x00, write.value};
        i2c_msg message{0x38, 0, sizeof bytes, bytes};
        i2c_rdwr_ioctl_data request{&message, 1};
        EXPECT_EQ(::ioctl(descriptor, I2C_RDWR, &request), 1) << write.node;
        ::close(descriptor);
    }
    EXPECT_EQ(bus3->CameraRegister(0x00), 0x33);
    EXPECT_EQ(bus4->CameraRegister(0x00), 0x44);
    EXPECT_THAT(traceOf3->Lines(), ElementsAre("W 70 30 00 33"));
    EXPECT_THAT(traceOf4->Lines(), ElementsAre("W 70 30 00 44"));
}

// t9l53-emulate's option: a bus number and nothing else.
int Emulate(const std::string& options) {
    const std::string command = T9L53_EMULATE " " + options + " -- true >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EmulateI2cDevOption, TakesABusNumberOnly) {
    EXPECT_EQ(Emulate("--i2c-dev 3"), 0);
    EXPECT_EQ(Emulate("--i2c-dev 0"), 0);
    for (const char* bad :
         {"--i2c-dev x", "--i2c-dev -1", "--i2c-dev 3x", "--i2c-dev 256", "--i2c-dev ''"}) {
        EXPECT_EQ(Emulate(bad), 2) << bad;
    }
}

}  // namespace
}  // namespace t9l53::emu
