// The state folder in a real temporary folder.
#include "camera_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace t9l53::emu {
namespace {

namespace fs = std::filesystem;

class StateFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("t9l53-state-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(StateFolderTest, MissingFolderIsCreatedWithFactoryContents) {
    StateFolder folder((root_ / "camera").string());
    PersistentState state;
    std::string error;
    ASSERT_TRUE(folder.LoadOrCreate(state, error)) << error;
    EXPECT_EQ(state, FactoryState());
    EXPECT_EQ(fs::file_size(root_ / "camera" / "eeprom.bin"), kEepromSize);
    EXPECT_EQ(fs::file_size(root_ / "camera" / "stored-registers.bin"), kRegisterCount);
    EXPECT_EQ(fs::file_size(root_ / "camera" / "serial.bin"), kSerialSize);
}

TEST_F(StateFolderTest, SavedStateIsLoadedAgainWithoutLeftovers) {
    StateFolder folder(root_.string());
    PersistentState state = FactoryState();
    state.eeprom[1023] = 0x5A;
    state.storedRegisters[0x00] = 0x11;
    state.serial[15] = 0x39;
    std::string error;
    ASSERT_TRUE(folder.Save(state, error)) << error;
    PersistentState loaded;
    ASSERT_TRUE(StateFolder(root_.string()).LoadOrCreate(loaded, error)) << error;
    EXPECT_EQ(loaded, state);
    for (const auto& entry : fs::directory_iterator(root_)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_F(StateFolderTest, FileOfTheWrongSizeIsAnErrorAndStaysAsItWas) {
    StateFolder folder(root_.string());
    PersistentState state;
    std::string error;
    ASSERT_TRUE(folder.LoadOrCreate(state, error)) << error;
    std::ofstream(root_ / "eeprom.bin", std::ios::binary | std::ios::trunc) << "short";
    EXPECT_FALSE(folder.LoadOrCreate(state, error));
    EXPECT_NE(error.find("eeprom.bin"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(root_ / "eeprom.bin"), 5u);
}

TEST_F(StateFolderTest, UnwritableFolderIsAnError) {
    std::ofstream(root_.string()) << "a file, not a folder";
    PersistentState state;
    std::string error;
    EXPECT_FALSE(StateFolder((root_ / "camera").string()).LoadOrCreate(state, error));
    EXPECT_FALSE(error.empty());
    fs::remove(root_);
}

}  // namespace
}  // namespace t9l53::emu
