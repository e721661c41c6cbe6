// t9l53ctl settings: the settings in effect and a warning for every line of the file that was
// ignored or only partly read, without touching the bus; info's last lines about the file.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using namespace std::string_literals;

using CtlSettingsCommand = CtlTest;

struct SettingsCase {
    const char* name;
    std::string file;
    std::vector<std::string> warnings;  // after "t9l53ctl: ./settings.cfg "
    std::vector<std::string> shown;     // the lines on standard output
};

std::vector<std::string> Shown(const std::string& kind, const std::string& speed,
                               const std::string& address, const std::string& bus,
                               const std::string& debug, std::size_t warnings) {
    return {"File      ./settings.cfg",
            "Kind      " + kind,
            "Speed     " + speed,
            "Address   " + address,
            "Bus       " + bus,
            "Debug     " + debug,
            "Warnings  " + std::to_string(warnings)};
}

const std::string kDefaultKind = "I2CKESTRONEL (Kestronel I2C Dongle)";
const std::string kDefaultSpeed = "100kHz (the adapter runs at 6kHz)";
const std::string kKernelSpeed = "set by the kernel driver (speed = 100000 is not used)";

const SettingsCase kCases[] = {
    {"every key read",
     "dongle = I2CFT4222\nspeed = 400000\ndevice = 0x36\ndebug = 1\n",
     {},
     Shown("I2CFT4222 (I2C FT4442 Dongle)", "400kHz", "0x36", "unset", "1", 0)},
    {"CR LF line ends and no blank around the equals sign",
     "dongle=I2CBIRD\r\nspeed=50000\r\n\r\n",
     {},
     Shown("I2CBIRD (I2CBird Dongle)", "50kHz", "0x70", "unset", "0", 0)},
    {"unknown key and remark",
     "colour = red\n# FT4222 at 400 kHz\nspeedy = 3\n",
     {"line 1: unknown key \"colour\": the line is ignored",
      "line 2: \"# FT4222 at 400 kHz\" holds no key: the line is ignored",
      "line 3: unknown key \"speedy\": the line is ignored"},
     Shown(kDefaultKind, kDefaultSpeed, "0x70", "unset", "0", 3)},
    {"key not lower case or not in the first column",
     "Speed = 5\n  debug = 1\n\tDEVICE = 0x36\n",
     {"line 1: key \"Speed\" is not in lower case: the line is ignored",
      "line 2: key \"debug\" does not begin in the first column: the line is ignored",
      "line 3: key \"DEVICE\" is not in lower case and does not begin in the first column: the "
      "line is ignored"},
     Shown(kDefaultKind, kDefaultSpeed, "0x70", "unset", "0", 3)},
    {"unknown dongle name",
     "dongle = I2CBIRD\ndongle = I2CFOO\ndongle = my I2CFT4222 box\n",
     {"line 2: unknown dongle name \"I2CFOO\": the line is ignored; the kind stays I2CBIRD "
      "(I2CBird Dongle)",
      "line 3: \"my I2CFT4222 box\" is read as I2CFT4222 (the first adapter keyword in the "
      "line)"},
     Shown("I2CFT4222 (I2C FT4442 Dongle)", "100kHz", "0x70", "unset", "0", 2)},
    {"number with trailing text",
     "speed = 400k\ndebug = 1 # on\n",
     {"line 1: \"400k\" is read as 400: \"k\" is ignored",
      "line 2: \"1 # on\" is read as 1: \"# on\" is ignored"},
     Shown(kDefaultKind, "400Hz", "0x70", "unset", "1", 2)},
    {"numbers that cannot be read",
     "speed = fast\ndebug =\nspeed 400000\n",
     {"line 1: \"fast\" is not a decimal number from -2147483648 to 2147483647: the line is "
      "ignored; speed stays 100000",
      "line 2: an empty value is not a decimal number from -2147483648 to 2147483647: the line "
      "is ignored; debug stays 0",
      "line 3: no \"=\" after speed: the line is ignored; speed stays 100000"},
     Shown(kDefaultKind, kDefaultSpeed, "0x70", "unset", "0", 3)},
    {"device without 0x or above a byte",
     "device = 36\ndevice = 0X36\ndevice = 0x136\n",
     {"line 1: \"36\" does not begin with 0x (a lower-case x): the line is ignored; device "
      "stays 0x70",
      "line 2: \"0X36\" does not begin with 0x (a lower-case x): the line is ignored; device "
      "stays 0x70",
      "line 3: \"0x136\" is read as 0x36 (its low 8 bits)"},
     Shown(kDefaultKind, kDefaultSpeed, "0x36", "unset", "0", 3)},
    {"bus forms",
     "dongle = I2CDEV\nbus = i2c-1\nbus = /dev/../etc/i2c\nbus = 2\nbus = 3 x\n",
     {"line 2: \"i2c-1\" is not an accepted bus: give its number (bus = 1) or its device node "
      "under /dev (bus = /dev/i2c-1): the line is ignored; bus stays unset",
      "line 3: \"/dev/../etc/i2c\" is not an accepted bus: give its number (bus = 1) or its "
      "device node under /dev (bus = /dev/i2c-1): the line is ignored; bus stays unset",
      "line 5: \"3 x\" is read as /dev/i2c-3: \"x\" is ignored"},
     Shown("I2CDEV (Linux I2C bus)", kKernelSpeed, "0x70", "/dev/i2c-3", "0", 3)},
    {"a line longer than 99 characters",
     std::string(99, '-') + "speed = 5\n",
     {"line 1: \"" + std::string(99, '-') + "\" holds no key: the line is ignored",
      "line 1, character 100: the line is longer than 99 characters: from character 100 on it "
      "is read as a line of its own"},
     Shown(kDefaultKind, "5Hz", "0x70", "unset", "0", 2)},
    {"zero byte and control characters",
     "speed = 5\0 junk\n\x1B[2J\n"s,
     {"line 1: a zero byte ends the line: what follows it is ignored",
      "line 2: \"\\x1B[2J\" holds no key: the line is ignored"},
     Shown(kDefaultKind, "5Hz", "0x70", "unset", "0", 2)},
};

TEST_F(CtlSettingsCommand, EachIgnoredOrPartlyReadLineIsWarnedOnceAndTheValuesInEffectShown) {
    for (const SettingsCase& each : kCases) {
        SCOPED_TRACE(each.name);
        WriteText("settings.cfg", each.file);
        const CtlOutcome outcome = RunWithoutEmulator({"settings"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> warnings;
        for (const std::string& line : each.warnings) {
            warnings.push_back("t9l53ctl: ./settings.cfg " + line);
        }
        EXPECT_THAT(Lines(outcome.err), ElementsAreArray(warnings));
        EXPECT_THAT(Lines(outcome.out), ElementsAreArray(each.shown));
    }
}

TEST_F(CtlSettingsCommand, WithoutAFileTheDefaultsAreShownAndAnUnreadableOneIsRefused) {
    fs::remove(Path("settings.cfg"));
    const CtlOutcome defaults = RunWithoutEmulator({"settings"});
    EXPECT_EQ(defaults.status, 0);
    EXPECT_EQ(defaults.err, "");
    EXPECT_THAT(Lines(defaults.out),
                Contains("File      none (./settings.cfg not found: the defaults)"));

    const CtlOutcome missing = RunWithoutEmulator({"--settings", "other.cfg", "settings"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "t9l53ctl: Can't open file other.cfg, error = 2\n");
    EXPECT_EQ(missing.out, "");

    fs::create_directory(Path("settings.cfg"));
    const CtlOutcome folder = RunWithoutEmulator({"settings"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "t9l53ctl: Can't open file ./settings.cfg, error = 5\n");
}

TEST_F(CtlSettingsCommand, InfoEndsWithTheFileAndItsWarningCount) {
    WriteText("settings.cfg", "dongle = I2CKESTRONEL\nspeed = 100000 # slow\ncolour = red\n");
    const CtlOutcome outcome = Run({"info"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 9u) << outcome.out;
    EXPECT_EQ(lines[7], "Settings file     ./settings.cfg");
    EXPECT_EQ(lines[8], "Warnings          2 (t9l53ctl settings lists them)");

    const CtlOutcome json = Run({"info", "--json"});
    EXPECT_THAT(json.out, ::testing::HasSubstr(
                              R"("settings_file": "./settings.cfg", "settings_warnings": 2})"));
    // No settings.cfg: the defaults, and no file named.
    fs::remove(Path("settings.cfg"));
    const CtlOutcome defaults = Run({"info", "--json"});
    EXPECT_THAT(defaults.out,
                ::testing::HasSubstr(R"("settings_file": null, "settings_warnings": 0})"));
}

}  // namespace
}  // namespace t9l53::test
