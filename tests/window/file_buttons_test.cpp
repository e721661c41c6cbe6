// The file buttons against the emulated camera: the file dialog asked first, the camera touched
// only after a path was chosen, the files and the EEPROM backups.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "control_catalogue.h"
#include "panel_fixture.h"
#include "register_dump_file.h"
#include "test_state_home.h"

namespace t9l53::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class FileButtonsTest : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("t9l53_file_buttons_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        PanelFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    std::vector<std::filesystem::path> Backups() const { return stateHome_.Backups(); }

    // EEPROM backups go to a folder of the test's own, never to the user's.
    TestStateHome stateHome_{"t9l53_file_buttons_state"};

    std::filesystem::path folder_;
};

struct ButtonCase {
    std::string_view button;
    const char* title;
    bool save;
};

void PrintTo(const ButtonCase& button, std::ostream* out) {
    *out << button.button;
}

class FileButton : public FileButtonsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FileButton, AsksWithTheDumpFileSettingsAndCancelChangesNothing) {
    OpenWindow();
    const std::vector<std::uint8_t> before = TableValues();
    answer.reset();
    view_->Press(GetParam().button);

    ASSERT_THAT(requests, SizeIs(1));
    const FileDialogRequest& request = requests[0];
    EXPECT_EQ(request.title, GetParam().title);
    EXPECT_EQ(request.save, GetParam().save);
    EXPECT_EQ(request.filter, "RGF-Files(*.rgf);;Text Files(*.txt);;All Files(*.*)");
    EXPECT_EQ(request.defaultExtension, "rgf");
    EXPECT_EQ(request.owner, nullptr);
    EXPECT_TRUE(request.initialName.empty());
    EXPECT_EQ(request.promptOverwrite, GetParam().save);
    EXPECT_EQ(request.promptCreate, GetParam().save);
    EXPECT_EQ(request.fileMustExist, !GetParam().save);

    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    EXPECT_EQ(TableValues(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Three, FileButton,
    ::testing::Values(ButtonCase{kSaveEepromToFileButton, "Save EEPROM contents to File", true},
                      ButtonCase{kWriteFileToEepromButton, "Write file to EEPROM", false},
                      ButtonCase{kSaveRegistersToFileButton, "Save Registers contents to File",
                                 true}));

TEST_F(FileButtonsTest, SaveEepromAndWriteItBack) {
    OpenWindow();
    answer = PathOf("eeprom.rgf");
    view_->Press(kSaveEepromToFileButton);
    EXPECT_THAT(Trace(), SizeIs(64));
    EepromImage saved{};
    ASSERT_EQ(ReadDumpFile(*answer, saved), FileCause::None);
    emu::EepromImage camera{};
    adapter_->WithBus([&](emu::I2cBus& bus) { camera = bus.Camera().Persistent().eeprom; });
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), camera.begin()));

    Forget();
    view_->Press(kWriteFileToEepromButton);
    // Serial number and EEPROM for the backup, the 64 writes, the 64 reads to verify: silently.
    EXPECT_THAT(Trace(), SizeIs(1 + 3 * 64));
    EXPECT_THAT(Writes(), SizeIs(64));
    EXPECT_THAT(sleeps_, SizeIs(64));
    EXPECT_THAT(messages_, IsEmpty());
    ASSERT_THAT(Backups(), SizeIs(1));
    EepromImage backup{};
    ASSERT_EQ(ReadDumpFile(Backups()[0].string(), backup), FileCause::None);
    EXPECT_TRUE(std::equal(backup.begin(), backup.end(), camera.begin()));
}

TEST_F(FileButtonsTest, WriteFileToEepromRefusesAFileThatHoldsNoDump) {
    OpenWindow();
    answer = PathOf("notes.txt");
    { std::ofstream(*answer) << "calibration notes\n"; }
    view_->Press(kWriteFileToEepromButton);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].caption, "message 2");
    EXPECT_EQ(messages_[0].text, *answer +
                                     " is not a dump file: line 1: item 1 is not a "
                                     "two-digit hexadecimal value; nothing written");
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_THAT(Backups(), IsEmpty());
}

TEST_F(FileButtonsTest, WriteFileToEepromReportsAChunkThatReadsBackOtherwise) {
    OpenWindow();
    answer = PathOf("eeprom.rgf");
    view_->Press(kSaveEepromToFileButton);
    // A write that does not stick: the camera's chunk 2 changes after the last write.
    SetSleepFunction([this](unsigned ms) {
        sleeps_.push_back(ms);
        if (sleeps_.size() == 64) {
            adapter_->WithBus([](emu::I2cBus& bus) {
                std::vector<std::uint8_t> bytes = {0xA0, 0x20};
                bytes.resize(18, 0xC3);
                ASSERT_TRUE(bus.Camera().Write(bytes));
            });
        }
    });
    Forget();
    view_->Press(kWriteFileToEepromButton);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].caption, "message 2");
    EXPECT_EQ(messages_[0].text,
              "EEPROM verify failed: chunk 2 (page 0xA0, offset 0x20) reads back other bytes "
              "than were written");
}

TEST_F(FileButtonsTest, SaveRegistersStoresWhatWasReadWithoutRefreshing) {
    OpenWindow();
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x42); });
    const int sliderBefore = view_->SliderPosition(1005);
    answer = PathOf("registers.rgf");
    view_->Press(kSaveRegistersToFileButton);
    EXPECT_TRUE(std::filesystem::exists(*answer));
    EXPECT_EQ(TheParameterTable().Value(Brightness), 0x42);
    EXPECT_EQ(view_->SliderPosition(1005), sliderBefore);
}

TEST_F(FileButtonsTest, SilentCameraLeavesTheFileAndSaysSo) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    OpenWindow(options);
    answer = PathOf("kept.rgf");
    { std::ofstream(*answer) << "kept\n"; }
    view_->Press(kSaveEepromToFileButton);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].caption, "message");
    std::ifstream file(*answer);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "kept");
}

// A register file into the EEPROM would clear the calibration pages: the window asks first,
// No preselected. No: not one camera access. Yes: the backup, then the 64 writes.
TEST_F(FileButtonsTest, RegisterFileIntoTheEepromIsAskedAboutFirst) {
    OpenWindow();
    answer = PathOf("registers.rgf");
    view_->Press(kSaveRegistersToFileButton);
    ASSERT_TRUE(std::filesystem::exists(*answer));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Forget();
        std::vector<std::string> questions;
        const QuestionFunction previous = SetQuestionFunction(
            [&](MessageOwner owner, const std::string& text, const std::string& caption) {
                EXPECT_EQ(owner, view_->Owner());
                questions.push_back(caption + ": " + text);
                return yes;
            });
        view_->Press(kWriteFileToEepromButton);
        SetQuestionFunction(previous);
        EXPECT_THAT(questions, ElementsAre("message 2: " + *answer +
                                           " holds register values for page 0 only. Writing it "
                                           "sets EEPROM pages 1 to 3 to zero and erases the "
                                           "camera's calibration. Write it anyway?"));
        EXPECT_THAT(messages_, IsEmpty());
        if (!yes) {
            EXPECT_THAT(Trace(), IsEmpty());
            EXPECT_THAT(Backups(), IsEmpty());
            continue;
        }
        const std::vector<std::string> trace = Trace();
        ASSERT_THAT(trace, SizeIs(1 + 3 * 64));
        EXPECT_THAT(trace[1], ::testing::StartsWith("R 70 A1 00 : "));
        EXPECT_THAT(trace[65], ::testing::StartsWith("W 70 A0 00 "));
        EXPECT_THAT(Writes(), SizeIs(64));
        EXPECT_THAT(Backups(), SizeIs(1));
    }
}

// A save whose reads fail never replaces the file there: it stays byte for byte, and a message
// names it. A new file is still written, with 0xFF where reads failed.
TEST_F(FileButtonsTest, FailedRegisterSaveKeepsAnExistingFile) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    OpenWindow(options);
    answer = PathOf("kept.rgf");
    const std::string contents = "// saved earlier\r\n00 11\r\n";
    { std::ofstream(*answer, std::ios::binary) << contents; }
    view_->Press(kSaveRegistersToFileButton);
    std::ifstream kept(*answer, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), contents);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_THAT(messages_[0].text, ::testing::HasSubstr(*answer + " was not replaced"));
    EXPECT_THAT(view_->StatusLine(),
                ::testing::EndsWith(
                    "could not be read from the camera: the file was not replaced and keeps "
                    "its earlier contents"));
    EXPECT_THAT(std::vector(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
                SizeIs(1))
        << "no temporary file left";

    Forget();
    answer = PathOf("new.rgf");
    view_->Press(kSaveRegistersToFileButton);
    EXPECT_TRUE(std::filesystem::exists(*answer));
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_THAT(view_->StatusLine(),
                ::testing::EndsWith("could not be read from the camera: the saved file holds FF "
                                    "for them"));
}

}  // namespace
}  // namespace t9l53::testing
