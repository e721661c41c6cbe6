// The Linux I2C bus in settings.cfg: the keyword I2CDEV and the key bus, beside the four kinds
// whose files read as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "link_settings.h"

namespace t9l53 {
namespace {

namespace fs = std::filesystem;

struct BusCase {
    const char* line;
    DongleKind dongle;
    const char* bus;
};

const BusCase kBusLines[] = {
    {"dongle = I2CDEV", I2CDEV, ""},
    {"dongle=I2CDEV", I2CDEV, ""},
    {"dongle = i2cdev", I2CKESTRONEL, ""},
    {" dongle = I2CDEV", I2CKESTRONEL, ""},
    // The four keywords keep their order before it; none contains the other.
    {"dongle = I2CDEV I2CBIRD", I2CBIRD, ""},
    {"dongle = I2CKESTRONEL_NG I2CDEV", I2CKESTRONEL_NG, ""},
    {"dongle = I2CDEVICE", I2CDEV, ""},
    {"bus = 1", I2CKESTRONEL, "/dev/i2c-1"},
    {"bus=12", I2CKESTRONEL, "/dev/i2c-12"},
    {"bus\t=\t007", I2CKESTRONEL, "/dev/i2c-7"},
    {"bus = 3 # the board's camera bus", I2CKESTRONEL, "/dev/i2c-3"},
    {"bus = /dev/i2c-1", I2CKESTRONEL, "/dev/i2c-1"},
    {"bus = /dev/i2c-camera", I2CKESTRONEL, "/dev/i2c-camera"},
    {"bus = /dev/serial/by-id/x", I2CKESTRONEL, "/dev/serial/by-id/x"},
    // Nothing outside /dev, and no number that is not one.
    {"bus = /dev/../etc/passwd", I2CKESTRONEL, ""},
    {"bus = /dev/i2c/..", I2CKESTRONEL, ""},
    {"bus = /dev/", I2CKESTRONEL, ""},
    {"bus = /tmp/i2c-1", I2CKESTRONEL, ""},
    {"bus = dev/i2c-1", I2CKESTRONEL, ""},
    {"bus = i2c-1", I2CKESTRONEL, ""},
    {"bus = -1", I2CKESTRONEL, ""},
    {"bus = 1234567890", I2CKESTRONEL, ""},
    {"bus = 0x1", I2CKESTRONEL, ""},
    {"bus =", I2CKESTRONEL, ""},
    {"bus 1", I2CKESTRONEL, ""},
    {"busy = 1", I2CKESTRONEL, ""},
    {"Bus = 1", I2CKESTRONEL, ""},
    {" bus = 1", I2CKESTRONEL, ""},
};

TEST(BusSettingsLine, EachLineAloneHasItsEffect) {
    for (const auto& entry : kBusLines) {
        SCOPED_TRACE(entry.line);
        LinkSettings settings;
        ApplySettingsLine(entry.line, settings);
        EXPECT_EQ(settings.dongle, entry.dongle);
        EXPECT_EQ(settings.bus, entry.bus);
        EXPECT_EQ(settings.speed, 100000);
        EXPECT_EQ(settings.device, 0x70);
        EXPECT_EQ(settings.debug, 0);
    }
}

TEST(BusSettingsLine, AnUnreadableBusLeavesTheOneBefore) {
    LinkSettings settings;
    ApplySettingsLine("bus = 1\n", settings);
    ApplySettingsLine("bus = /etc/passwd\n", settings);
    EXPECT_EQ(settings.bus, "/dev/i2c-1");
    ApplySettingsLine("bus = 2\r\n", settings);
    EXPECT_EQ(settings.bus, "/dev/i2c-2");
}

TEST(BusSettingsLine, TheAdapterIsNamedWithItsBus) {
    LinkSettings settings;
    settings.dongle = I2CDEV;
    settings.bus = "/dev/i2c-1";
    EXPECT_EQ(AdapterDisplayName(settings), "Linux I2C bus /dev/i2c-1");
    settings.bus.clear();
    EXPECT_EQ(AdapterDisplayName(settings), "Linux I2C bus");
    settings.dongle = I2CFT4222;
    settings.bus = "/dev/i2c-1";  // the other kinds ignore the key
    EXPECT_EQ(AdapterDisplayName(settings), "I2C FT4442 Dongle");
}

// The files the four kinds have always read give the same settings with or without the new
// key, and the new key changes nothing else.
TEST(BusSettingsFile, FilesOfTheFourKindsReadUnchanged) {
    char pattern[] = "/tmp/t9l53-bus-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const struct {
        const char* contents;
        DongleKind dongle;
        std::int32_t speed;
        std::uint8_t device;
        std::int32_t debug;
    } files[] = {
        {"dongle = I2CKESTRONEL\nspeed = 6400\ndevice = 0x70\n", I2CKESTRONEL, 6400, 0x70, 0},
        {"dongle = I2CBIRD\r\nspeed = 400000\r\ndevice = 0x36\r\n", I2CBIRD, 400000, 0x36, 0},
        {"debug = 0\nspeed = 100000\ndevice = 0x70\ndongle = I2CFT4222\n", I2CFT4222, 100000, 0x70,
         0},
        {"dongle = I2CKESTRONEL_NG\ndebug = 1\n", I2CKESTRONEL_NG, 100000, 0x70, 1},
    };
    for (const auto& file : files) {
        for (const std::string extra : {"", "bus = 1\n", "bus = /dev/i2c-9\n"}) {
            SCOPED_TRACE(file.contents + extra);
            const fs::path path = folder / "settings.cfg";
            std::ofstream(path, std::ios::binary) << file.contents << extra;
            LinkSettings settings;
            ASSERT_EQ(ReadSettingsFile(path.c_str(), settings), 0u);
            EXPECT_EQ(settings.dongle, file.dongle);
            EXPECT_EQ(settings.speed, file.speed);
            EXPECT_EQ(settings.device, file.device);
            EXPECT_EQ(settings.debug, file.debug);
            EXPECT_EQ(settings.bus.empty(), extra.empty());
        }
    }
    const fs::path path = folder / "settings.cfg";
    std::ofstream(path, std::ios::binary) << "dongle = I2CDEV\nbus = 1\ndevice = 0x36\n";
    LinkSettings settings;
    ASSERT_EQ(ReadSettingsFile(path.c_str(), settings), 0u);
    EXPECT_EQ(settings.dongle, I2CDEV);
    EXPECT_EQ(settings.bus, "/dev/i2c-1");
    EXPECT_EQ(settings.device, 0x36);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace t9l53
