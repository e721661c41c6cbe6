// Which settings file the connection step reads: the working folder's when it holds one,
// otherwise the user's configuration folder's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "camera_link.h"
#include "link_settings.h"
#include "link_state.h"
#include "settings_location.h"

namespace t9l53 {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it, for nullopt) and restores it afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

enum class Entry { None, File, Folder };

struct LocationCase {
    const char* name;
    Entry working;               // what ./settings.cfg is
    Entry user;                  // what .../t9l53/settings.cfg is
    bool xdgSet;                 // XDG_CONFIG_HOME names the user folder; otherwise HOME/.config
    const char* expectedFile;    // "working", "user"
    std::int32_t expectedSpeed;  // what the connection step read
    bool expectOpenFailure;
};

// The working folder's file says speed 1000, the user's 2000.
const LocationCase kCases[] = {
    {"WorkingFileOnly", Entry::File, Entry::None, true, "working", 1000, false},
    {"WorkingFileWinsOverUserFile", Entry::File, Entry::File, true, "working", 1000, false},
    {"UserFileWhenWorkingAbsent", Entry::None, Entry::File, true, "user", 2000, false},
    {"UserFileUnderHomeConfig", Entry::None, Entry::File, false, "user", 2000, false},
    {"NeitherReportsTheWorkingFile", Entry::None, Entry::None, true, "working", 100000, true},
    // Something unreadable in the working folder is reported, not passed over.
    {"UnreadableWorkingEntryIsReported", Entry::Folder, Entry::File, true, "working", 100000, true},
    {"UnreadableUserEntryIsReported", Entry::None, Entry::Folder, true, "user", 100000, true},
};

class SettingsLocation : public ::testing::TestWithParam<LocationCase> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/t9l53-location-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "home");
        previousFolder_ = fs::current_path();
        fs::current_path(root_ / "work");
        previousMessages_ =
            SetMessageFunction([this](MessageOwner, const std::string& text, const std::string&) {
                messages_.push_back(text);
            });
    }
    void TearDown() override {
        SetMessageFunction(previousMessages_);
        fs::current_path(previousFolder_);
        fs::remove_all(root_);
    }

    static void Make(Entry entry, const fs::path& path, const char* contents) {
        fs::create_directories(path.parent_path());
        if (entry == Entry::File) {
            std::ofstream(path) << contents;
        } else if (entry == Entry::Folder) {
            fs::create_directory(path);
        }
    }

    fs::path root_;
    std::vector<std::string> messages_;

  private:
    ScopedLinkState link_;  // the test's own, fresh
    fs::path previousFolder_;
    MessageFunction previousMessages_;
};

TEST_P(SettingsLocation, ConnectLinkReadsTheChosenFile) {
    const LocationCase& entry = GetParam();
    const fs::path config = entry.xdgSet ? root_ / "xdg" : root_ / "home" / ".config";
    const std::string userFile = (config / "t9l53" / "settings.cfg").string();
    ScopedVariable home("HOME", (root_ / "home").string());
    ScopedVariable xdg("XDG_CONFIG_HOME", entry.xdgSet
                                              ? std::optional<std::string>((root_ / "xdg").string())
                                              : std::nullopt);
    Make(entry.working, root_ / "work" / "settings.cfg", "speed = 1000\n");
    Make(entry.user, userFile, "speed = 2000\n");

    const std::string expectedPath =
        std::string(entry.expectedFile) == "user" ? userFile : std::string(kSettingsPath);
    EXPECT_EQ(UserSettingsPath(), userFile);
    EXPECT_EQ(SettingsPathToRead(), expectedPath);

    EXPECT_EQ(ConnectLink(nullptr), entry.expectOpenFailure ? -1 : 0);
    EXPECT_EQ(CurrentLinkSettings().speed, entry.expectedSpeed);
    if (entry.expectOpenFailure) {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].starts_with("Can't open file " + expectedPath + ", error = "))
            << messages_[0];
    } else {
        EXPECT_TRUE(messages_.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLocation, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserSettingsPath, OnlyAbsoluteFoldersCount) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/tech", "/cfg/t9l53/settings.cfg"},
        {"", "/home/tech", "/home/tech/.config/t9l53/settings.cfg"},
        {"relative/cfg", "/home/tech", "/home/tech/.config/t9l53/settings.cfg"},
        {std::nullopt, "/home/tech", "/home/tech/.config/t9l53/settings.cfg"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "", ""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.expected);
        ScopedVariable xdg("XDG_CONFIG_HOME", entry.xdg);
        ScopedVariable home("HOME", entry.home);
        EXPECT_EQ(UserSettingsPath(), entry.expected);
    }
}

}  // namespace
}  // namespace t9l53
