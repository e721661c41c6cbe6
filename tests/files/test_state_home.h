// A state folder of the test's own (XDG_STATE_HOME), so that EEPROM backups never land in the
// user's: made empty on construction, removed with the variable on destruction.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace t9l53 {

class TestStateHome {
  public:
    explicit TestStateHome(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() /
                  (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        setenv("XDG_STATE_HOME", folder_.c_str(), 1);
    }
    ~TestStateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        unsetenv("XDG_STATE_HOME");
    }
    TestStateHome(const TestStateHome&) = delete;
    TestStateHome& operator=(const TestStateHome&) = delete;

    // The backups written so far, in no particular order.
    std::vector<std::filesystem::path> Backups() const {
        std::vector<std::filesystem::path> backups;
        std::error_code missing;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder_ / "t9l53/eeprom-backups", missing)) {
            backups.push_back(entry.path());
        }
        return backups;
    }

  private:
    std::filesystem::path folder_;
};

}  // namespace t9l53
