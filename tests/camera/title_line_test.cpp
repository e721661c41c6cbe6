// The title line for each kind of adapter: the speed only where the settings set it, and the
// settings file named whenever it is not the working folder's.
#include <gtest/gtest.h>

#include <string>

#include "camera_startup.h"
#include "link_settings.h"

namespace t9l53 {
namespace {

// Common to all the titles, so that a case holds only what depends on its settings.
constexpr const char* kHead = "GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: ";

struct TitleCase {
    const char* name;
    LinkSettings settings;
    const char* settingsPath;  // nullptr: the working folder's settings.cfg
    const char* expectedTail;
};

// Fields not set here keep their defaults. The bus path matters for I2CDEV alone, so the other
// kinds leave it empty.
LinkSettings Kind(DongleKind dongle, std::int32_t speed, std::uint8_t device,
                  std::string bus = {}) {
    LinkSettings settings;
    settings.dongle = dongle;
    settings.speed = speed;
    settings.device = device;
    settings.bus = std::move(bus);
    return settings;
}

// Speeds are given in Hz and shown in kHz, so 400000 reads 400kHz. I2CKESTRONEL is capped: 100000
// is shown as 6kHz, while 5000 lies below the cap and is shown as 5kHz.
const TitleCase kCases[] = {
    {"MakersDongleCapsItsSpeed", Kind(I2CKESTRONEL, 100000, 0x70), nullptr,
     "Kestronel I2C Dongle at address: 0x70 (6kHz)"},
    {"MakersDongleBelowTheCap", Kind(I2CKESTRONEL, 5000, 0x72), nullptr,
     "Kestronel I2C Dongle at address: 0x72 (5kHz)"},
    {"BirdShowsItsSpeed", Kind(I2CBIRD, 400000, 0x70), nullptr,
     "I2CBird Dongle at address: 0x70 (400kHz)"},
    {"OtherSettingsFileNamed", Kind(I2CFT4222, 100000, 0x70), "/etc/t9l53/settings.cfg",
     "I2C FT4442 Dongle at address: 0x70 (100kHz), Settings: /etc/t9l53/settings.cfg"},
    {"LinuxBusShowsNoSpeed", Kind(I2CDEV, 100000, 0x70, "/dev/i2c-1"), nullptr,
     "Linux I2C bus /dev/i2c-1 at address: 0x70"},
    {"LinuxBusNamesOtherSettingsFile", Kind(I2CDEV, 100000, 0x70, "/dev/i2c-1"),
     "/home/tech/bench.cfg",
     "Linux I2C bus /dev/i2c-1 at address: 0x70, Settings: /home/tech/bench.cfg"},
};

class TitleLineTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleLineTest, ShowsAdapterAddressSpeedAndSettingsFile) {
    const TitleCase& test = GetParam();
    // With nullptr the path argument is left out altogether, which tests the call as made for the
    // working folder's settings.
    const std::string title = test.settingsPath == nullptr
                                  ? FormatTitleLine(test.settings)
                                  : FormatTitleLine(test.settings, test.settingsPath);
    EXPECT_EQ(title, std::string(kHead) + test.expectedTail);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TitleLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t9l53
