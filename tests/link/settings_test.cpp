// The settings file: line syntax, reading real files, and the open-failure message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "camera_link.h"
#include "link_session.h"
#include "link_settings.h"
#include "link_state.h"

namespace t9l53 {
namespace {

namespace fs = std::filesystem;

struct SettingsCase {
    const char* line;
    DongleKind dongle;
    std::int32_t speed;
    std::uint8_t device;
    std::int32_t debug;
};

constexpr LinkSettings kDefaults{};

const SettingsCase kLineCases[] = {
    {"dongle = I2CKESTRONEL_NG", I2CKESTRONEL_NG, 100000, 0x70, 0},
    {"dongle=I2CFT4222", I2CFT4222, 100000, 0x70, 0},
    {"dongle:I2CBIRD", I2CBIRD, 100000, 0x70, 0},
    {"dongle = I2CBIRD I2CFT4222", I2CBIRD, 100000, 0x70, 0},
    {"dongle = I2CFT4222 I2CKESTRONEL", I2CKESTRONEL, 100000, 0x70, 0},
    {"dongle = USB", I2CKESTRONEL, 100000, 0x70, 0},
    {"dongleI2CBIRD", I2CBIRD, 100000, 0x70, 0},
    {" dongle = I2CBIRD", I2CKESTRONEL, 100000, 0x70, 0},
    {"Dongle = I2CBIRD", I2CKESTRONEL, 100000, 0x70, 0},
    {"# speed = 100000", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed=100000", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed = 400000", I2CKESTRONEL, 400000, 0x70, 0},
    {"speed\t=\t-5", I2CKESTRONEL, -5, 0x70, 0},
    {"speed = 12kHz", I2CKESTRONEL, 12, 0x70, 0},
    {"speed = fast", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed 400000", I2CKESTRONEL, 100000, 0x70, 0},
    {"speedy = 400000", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed = 2147483647", I2CKESTRONEL, 2147483647, 0x70, 0},
    {"speed = -2147483648", I2CKESTRONEL, INT32_MIN, 0x70, 0},
    {"speed = 2147483648", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed = 99999999999999999999999999", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed =", I2CKESTRONEL, 100000, 0x70, 0},
    {"speed", I2CKESTRONEL, 100000, 0x70, 0},
    {"device = 0x36", I2CKESTRONEL, 100000, 0x36, 0},
    {"device=0xab", I2CKESTRONEL, 100000, 0xAB, 0},
    {"device = 36", I2CKESTRONEL, 100000, 0x70, 0},
    {"device = 0X36", I2CKESTRONEL, 100000, 0x70, 0},
    {"device = 0x1A5", I2CKESTRONEL, 100000, 0xA5, 0},
    {"device = 0xFFFFFFFFFFFFFFFFFFFF42", I2CKESTRONEL, 100000, 0x42, 0},
    {"device = 0x", I2CKESTRONEL, 100000, 0x70, 0},
    {"device = 0xzz", I2CKESTRONEL, 100000, 0x70, 0},
    {"device =", I2CKESTRONEL, 100000, 0x70, 0},
    {"debug = 1", I2CKESTRONEL, 100000, 0x70, 1},
    {"debug=-3", I2CKESTRONEL, 100000, 0x70, -3},
    {"debug = yes", I2CKESTRONEL, 100000, 0x70, 0},
    {"debug", I2CKESTRONEL, 100000, 0x70, 0},
    {"verbose = 1", I2CKESTRONEL, 100000, 0x70, 0},
    {"", I2CKESTRONEL, 100000, 0x70, 0},
};

void ExpectSettings(const LinkSettings& actual, const SettingsCase& expected) {
    EXPECT_EQ(actual.dongle, expected.dongle);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.device, expected.device);
    EXPECT_EQ(actual.debug, expected.debug);
}

// A temporary folder holding settings files, removed afterwards.
class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/t9l53-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_ / "settings.cfg", fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    std::string Write(const std::string& contents, const char* name = "settings.cfg") {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    LinkSettings Read(const std::string& contents) {
        LinkSettings settings;
        EXPECT_EQ(ReadSettingsFile(Write(contents).c_str(), settings), 0u);
        return settings;
    }

    fs::path folder_;
};

TEST(SettingsLine, EachLineAloneHasItsEffect) {
    for (const auto& entry : kLineCases) {
        SCOPED_TRACE(entry.line);
        LinkSettings settings;
        ApplySettingsLine(entry.line, settings);
        ExpectSettings(settings, entry);
    }
}

TEST(SettingsLine, DisplayNamesOfTheFiveKinds) {
    EXPECT_EQ(DongleDisplayName(0), "Kestronel I2C Dongle");
    EXPECT_EQ(DongleDisplayName(1), "I2CBird Dongle");
    EXPECT_EQ(DongleDisplayName(2), "I2C FT4442 Dongle");
    EXPECT_EQ(DongleDisplayName(3), "Kestronel Next generation I2C Dongle");
    EXPECT_EQ(DongleDisplayName(4), "Linux I2C bus");
    EXPECT_EQ(DongleDisplayName(5), "");
    EXPECT_EQ(DongleDisplayName(-1), "");
}

TEST_F(SettingsFolder, EachLineAloneInAFile) {
    for (const auto& entry : kLineCases) {
        SCOPED_TRACE(entry.line);
        ExpectSettings(Read(std::string(entry.line) + "\n"), entry);
        ExpectSettings(Read(std::string(entry.line) + "\r\n"), entry);
    }
}

TEST_F(SettingsFolder, ACompleteFileInAnyOrderAndTheLastLineWins) {
    const LinkSettings settings = Read(
        "debug = 0\nspeed = 400000\n# FT4222 at 100 kHz\ndevice = 0x70\n"
        "dongle = I2CFT4222\nspeed = 100000\ndevice = 0x36\ndevice = nonsense\n");
    ExpectSettings(settings, {"", I2CFT4222, 100000, 0x36, 0});
}

TEST_F(SettingsFolder, LongLinesAreReadIn99CharacterPieces) {
    // The second piece begins with the 100th character and is a line of its own.
    const std::string filler(99, ' ');
    ExpectSettings(Read(filler + "speed = 5\n"), {"", I2CKESTRONEL, 5, 0x70, 0});
    ExpectSettings(Read(std::string(98, ' ') + "speed = 5\n"), {"", I2CKESTRONEL, 100000, 0x70, 0});
    // A keyword beyond the first piece is not seen by the key's piece.
    ExpectSettings(Read("dongle =" + std::string(91, ' ') + "I2CBIRD\n"),
                   {"", I2CKESTRONEL, 100000, 0x70, 0});
    ExpectSettings(Read("dongle =" + std::string(80, ' ') + "I2CBIRD\n"),
                   {"", I2CBIRD, 100000, 0x70, 0});
    // A huge line without a newline at the end.
    ExpectSettings(Read(std::string(1 << 20, 'x')), {"", I2CKESTRONEL, 100000, 0x70, 0});
}

TEST_F(SettingsFolder, BinaryGarbageNeverCrashesAndKeepsWhatItCannotRead) {
    std::string garbage;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(seed >> 24));
    }
    garbage += "\ndevice = 0x36\n";
    garbage += std::string("speed = 7\0speed = 9", 19) + "\n";  // text after a zero byte is unseen
    garbage += std::string("\0debug = 1\n", 11);
    const LinkSettings settings = Read(garbage);
    EXPECT_EQ(settings.device, 0x36);
    EXPECT_EQ(settings.speed, 7);
    EXPECT_EQ(settings.debug, 0);
}

TEST_F(SettingsFolder, OpenFailuresGiveTheirCauseNumbers) {
    LinkSettings settings;
    EXPECT_EQ(ReadSettingsFile((folder_ / "missing.cfg").c_str(), settings), 2u);
    EXPECT_EQ(ReadSettingsFile((folder_ / "missing" / "settings.cfg").c_str(), settings), 2u);
    Write("x", "plain");
    EXPECT_EQ(ReadSettingsFile((folder_ / "plain" / "settings.cfg").c_str(), settings), 3u);
    EXPECT_EQ(ReadSettingsFile(folder_.c_str(), settings), 5u);
    EXPECT_EQ(ReadSettingsFile((folder_ / std::string(5000, 'n')).c_str(), settings), 3u);
    if (geteuid() != 0) {
        const std::string locked = Write("speed = 1\n");
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(ReadSettingsFile(locked.c_str(), settings), 5u);
    }
    EXPECT_EQ(settings.speed, kDefaults.speed);
}

TEST_F(SettingsFolder, OnlyARegularFileOfSaneSizeIsRead) {
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        unsigned cause;
    } cases[] = {
        {(folder_ / "fifo").string(), 5},  // no writer: would wait for ever
        {"/dev/zero", 5},                  // never ends
        {"/dev/null", 5},
        {"/proc/self/mem", 1},  // a regular file whose first read fails: not an empty file
        {Write("speed = 7\n" + std::string((1 << 20) - 9, '#'), "large.cfg"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LinkSettings settings;
        settings.speed = 1234;
        EXPECT_EQ(ReadSettingsFile(c.path.c_str(), settings), c.cause);
        EXPECT_EQ(settings.speed, 1234) << "nothing of a refused file is applied";
    }
    LinkSettings settings;
    EXPECT_EQ(ReadSettingsFile(
                  Write("speed = 7\n" + std::string((1 << 20) - 10, '#'), "largest.cfg").c_str(),
                  settings),
              0u);
    EXPECT_EQ(settings.speed, 7);
}

TEST(SettingsCause, ErrnoValuesMapOntoTheTechniciansNumbers) {
    EXPECT_EQ(OpenFailureCause(ENOENT), 2u);
    EXPECT_EQ(OpenFailureCause(ENOTDIR), 3u);
    EXPECT_EQ(OpenFailureCause(ENAMETOOLONG), 3u);
    EXPECT_EQ(OpenFailureCause(EMFILE), 4u);
    EXPECT_EQ(OpenFailureCause(ENFILE), 4u);
    EXPECT_EQ(OpenFailureCause(EACCES), 5u);
    EXPECT_EQ(OpenFailureCause(EBUSY), 11u);
    EXPECT_EQ(OpenFailureCause(ETXTBSY), 11u);
    EXPECT_EQ(OpenFailureCause(EIO), 1u);
}

struct Message {
    MessageOwner owner;
    std::string text;
    std::string caption;
};

// Runs the connection step in a temporary working folder and captures its messages.
class ConnectInFolder : public SettingsFolder {
  protected:
    void SetUp() override {
        SettingsFolder::SetUp();
        previousFolder_ = fs::current_path();
        fs::current_path(folder_);
        previousMessages_ = SetMessageFunction(
            [this](MessageOwner owner, const std::string& text, const std::string& caption) {
                messages_.push_back({owner, text, caption});
            });
    }
    void TearDown() override {
        SetMessageFunction(previousMessages_);
        fs::current_path(previousFolder_);
        SettingsFolder::TearDown();
    }

    std::vector<Message> messages_;
    int owner_ = 0;

  private:
    ScopedLinkState link_;  // the test's own, fresh
    fs::path previousFolder_;
    MessageFunction previousMessages_;
};

TEST_F(ConnectInFolder, NoSettingsFileShowsOneMessageAndKeepsTheDefaults) {
    EXPECT_EQ(ConnectLink(&owner_), -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].owner, &owner_);
    EXPECT_EQ(messages_[0].text, "Can't open file ./settings.cfg, error = 2\n");
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_EQ(CurrentLinkSettings().dongle, I2CKESTRONEL);
    EXPECT_EQ(CurrentLinkSettings().device, 0x70);
    EXPECT_EQ(CurrentLinkSettings().speed, 100000);
    EXPECT_EQ(CurrentLinkSettings().debug, 0);
}

TEST_F(ConnectInFolder, APipeAsSettingsFileIsRefusedAtOnceWithTheDefaults) {
    ASSERT_EQ(mkfifo((folder_ / "settings.cfg").c_str(), 0600), 0);
    EXPECT_EQ(ConnectLink(&owner_), -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Can't open file ./settings.cfg, error = 5\n");
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_EQ(CurrentLinkSettings().dongle, I2CKESTRONEL);
}

TEST_F(ConnectInFolder, TheSettingsPathIsNamedAsGiven) {
    EXPECT_EQ(ConnectLinkWithSettings(&owner_, "elsewhere/my.cfg"), -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Can't open file elsewhere/my.cfg, error = 2\n");
}

TEST_F(ConnectInFolder, TheMakersDongleConnectsWithoutTouchingTheAdapter) {
    Write("dongle = I2CKESTRONEL\ndevice = 0x36\nspeed = 400000\n");
    EXPECT_EQ(ConnectLink(&owner_), 0);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(CurrentLinkSettings().device, 0x36);
    EXPECT_EQ(CurrentLinkSettings().speed, 400000);
}

TEST_F(ConnectInFolder, TheNextGenerationDongleAlwaysFailsToConnectAndReachesNothing) {
    Write("dongle = I2CKESTRONEL_NG\n");
    EXPECT_EQ(ConnectLink(&owner_), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].owner, &owner_);
    EXPECT_EQ(messages_[0].text,
              "Could not connect to I2C Dongle!\n"
              "no transport: the Kestronel Next generation I2C Dongle has no transport to the "
              "camera; name another adapter kind (dongle = in the settings) and start the program "
              "again");
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_EQ(CurrentLinkSettings().dongle, I2CKESTRONEL_NG);

    // No transfer takes place, so no access may report success.
    testing::ExpectEveryAccessFails();
    CloseLink();
}

// What the connection step returns says how it ended, with the message it showed.
TEST_F(ConnectInFolder, TheResultTellsHowTheConnectionEndedWithTheMessageShown) {
    struct Case {
        const char* settings;  // null: no file
        ConnectOutcome outcome;
        const char* message;  // the start of it
        int number;
    };
    for (const Case& c : {
             Case{nullptr, ConnectOutcome::SettingsUnreadable,
                  "Can't open file ./settings.cfg, error = 2\n", -1},
             Case{"dongle = I2CKESTRONEL_NG\n", ConnectOutcome::AdapterNotConnected,
                  "Could not connect to I2C Dongle!", 0},
             Case{"dongle = I2CDEV\n", ConnectOutcome::AdapterNotConnected,
                  "Could not connect to I2C Dongle!\n", 0},
             Case{"dongle = I2CKESTRONEL\n", ConnectOutcome::Connected, "", 0},
         }) {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no file");
        ScopedLinkState fresh;
        messages_.clear();
        fs::remove(folder_ / "settings.cfg");
        if (c.settings != nullptr) {
            Write(c.settings);
        }
        const ConnectResult result = ConnectLink(&owner_);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(static_cast<int>(result), c.number);
        EXPECT_TRUE(result.message.starts_with(c.message)) << result.message;
        if (c.outcome == ConnectOutcome::Connected) {
            EXPECT_EQ(result.message, "");
            EXPECT_TRUE(messages_.empty());
        } else {
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0].text, result.message);
        }
    }
}

// Looking for the adapter again (after it went away) keeps the settings and shows no box: the
// caller says it in its own place.
TEST_F(ConnectInFolder, ReconnectingLooksAgainWithTheSettingsInForceAndShowsNothing) {
    ScopedLinkState fresh;
    Write("dongle = I2CDEV\nbus = 97\n");
    ASSERT_EQ(ConnectLink(&owner_).outcome, ConnectOutcome::AdapterNotConnected);
    messages_.clear();
    const ConnectResult again = DefaultLinkState().Reconnect();
    EXPECT_EQ(again.outcome, ConnectOutcome::AdapterNotConnected);
    EXPECT_TRUE(again.message.starts_with("Could not connect to I2C Dongle!\n")) << again.message;
    EXPECT_NE(again.cause, "");
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(CurrentLinkSettings().dongle, I2CDEV);
    EXPECT_EQ(CurrentLinkSettings().bus, "/dev/i2c-97");
    CloseLink();
}

}  // namespace
}  // namespace t9l53
