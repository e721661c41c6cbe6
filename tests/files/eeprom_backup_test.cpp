// Where EEPROM backups go, how they are named, and that none replaces an earlier one.
#include "eeprom_backup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "camera_info_text.h"
#include "register_dump_file.h"
#include "time_stamp.h"

namespace t9l53 {
namespace {

namespace fs = std::filesystem;

// The camera's serial number "10000000UME35L9T" as it reads.
constexpr std::array<std::uint8_t, 16> kSerial = {'1', '0', '0', '0', '0', '0', '0', '0',
                                                  'U', 'M', 'E', '3', '5', 'L', '9', 'T'};

class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            saved_ = old;
            hadValue_ = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (hadValue_) {
            setenv(name_, saved_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::string saved_;
    bool hadValue_ = false;
};

class EepromBackupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/t9l53-backup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

// The serial as the window's info panel and t9l53ctl info show it: bytes last read first.
TEST(EepromBackupName, ShownSerialThenTheLocalTime) {
    EXPECT_EQ(
        EepromBackupName(SerialNumberText(kSerial), testing::TimeStamp(2026, 12, 16, 14, 22, 33)),
        "0x54394C3533454D553030303030303031-20261216-142233.rgf");
    const std::array<std::uint8_t, 16> binary = {0x00, 0xFF, 0x0A};
    EXPECT_EQ(EepromBackupName(SerialNumberText(binary), testing::TimeStamp(2027, 1, 2, 3, 4, 5)),
              "0x000000000000000000000000000AFF00-20270102-030405.rgf");
}

TEST_F(EepromBackupTest, TheFolderFollowsXdgStateHomeOrTheHomeFolder) {
    {
        const EnvironmentVariable state("XDG_STATE_HOME", (folder_ / "state").c_str());
        EXPECT_EQ(EepromBackupFolder(), (folder_ / "state/t9l53/eeprom-backups").string());
    }
    const EnvironmentVariable home("HOME", folder_.c_str());
    for (const char* state : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        const EnvironmentVariable unset("XDG_STATE_HOME", state);
        EXPECT_EQ(EepromBackupFolder(), (folder_ / ".local/state/t9l53/eeprom-backups").string());
    }
}

TEST_F(EepromBackupTest, SavedInTheEepromFormAndNeverReplacingAnEarlierBackup) {
    const EnvironmentVariable state("XDG_STATE_HOME", (folder_ / "deep/state").c_str());
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 13);
    }
    const std::tm time = testing::TimeStamp(2026, 12, 16, 14, 22, 33);
    const fs::path backups = folder_ / "deep/state/t9l53/eeprom-backups";

    std::string first;
    ASSERT_EQ(SaveEepromBackup(image, SerialNumberText(kSerial), time, first), FileCause::None);
    EXPECT_EQ(first, (backups / "0x54394C3533454D553030303030303031-20261216-142233.rgf").string());
    EepromImage read{};
    ASSERT_EQ(ReadDumpFile(first, read), FileCause::None);
    EXPECT_EQ(read, image);
    EXPECT_EQ(CheckDumpText(FormatEepromDump(first, image, time)).form, DumpForm::Eeprom);
    struct stat status {};
    ASSERT_EQ(stat(backups.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(first.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "a backup is the user's alone";

    // The same camera again within the same second: the first backup stays as it was.
    EepromImage later = image;
    later[5] ^= 0xFF;
    std::string second;
    ASSERT_EQ(SaveEepromBackup(later, SerialNumberText(kSerial), time, second), FileCause::None);
    EXPECT_EQ(second,
              (backups / "0x54394C3533454D553030303030303031-20261216-142233-2.rgf").string());
    ASSERT_EQ(ReadDumpFile(first, read), FileCause::None);
    EXPECT_EQ(read, image);
    ASSERT_EQ(ReadDumpFile(second, read), FileCause::None);
    EXPECT_EQ(read, later);
}

TEST_F(EepromBackupTest, AFolderThatCannotBeMadeGivesItsCause) {
    const EnvironmentVariable state("XDG_STATE_HOME", (folder_ / "plain/state").c_str());
    { std::ofstream(folder_ / "plain") << "a file, not a folder\n"; }
    std::string path;
    EXPECT_EQ(SaveEepromBackup(EepromImage{}, SerialNumberText(kSerial), std::tm{}, path),
              FileCause::BadPath);
    EXPECT_EQ(path.rfind((folder_ / "plain/state/t9l53/eeprom-backups/").string(), 0), 0u);
}

}  // namespace
}  // namespace t9l53
