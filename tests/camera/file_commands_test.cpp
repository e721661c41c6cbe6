// The EEPROM and register file commands against the emulated adapter and camera, through the
// real link, bridge and libusb code.
#include "file_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_adapter.h"
#include "register_dump_file.h"
#include "test_state_home.h"

namespace t9l53 {
namespace {

using ::testing::Each;
using ::testing::SizeIs;

constexpr const char* kNackCause =
    "the camera did not acknowledge (NACK at address 0x70); check the camera's power and wiring "
    "and its address (device = in the settings), then press \"Read Registers\"";

struct Message {
    std::string text;
    std::string caption;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    return lines;
}

// A recognisable image: no two neighbouring chunks alike.
EepromImage PatternImage(unsigned seed) {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 7 + seed) ^ (i >> 4));
    }
    return image;
}

class FileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousMessages_ = SetMessageFunction(
            [this](MessageOwner, const std::string& text, const std::string& caption) {
                messages_.push_back({text, caption});
            });
        previousSleep_ = SetSleepFunction([this](unsigned ms) { sleeps_.push_back(ms); });
        previousTime_ = SetLocalTimeFunction([] {
            std::tm time{};
            time.tm_year = 2026 - 1900;
            time.tm_mon = 11;
            time.tm_mday = 16;
            time.tm_hour = 9;
            return time;
        });
        folder_ = std::filesystem::temp_directory_path() /
                  ("t9l53_file_commands_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    std::vector<std::filesystem::path> Backups() const { return stateHome_.Backups(); }

    std::string WriteImageFile(const std::string& name, const EepromImage& image) {
        const std::string path = PathOf(name);
        DumpFile file;
        EXPECT_EQ(CreateDumpFile(path, file), FileCause::None);
        EXPECT_EQ(WriteEepromDump(file, image, LocalTime()), FileCause::None);
        return path;
    }

    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& line : trace_->Lines()) {
            if (line.starts_with("W ")) {
                writes.push_back(line);
            }
        }
        return writes;
    }

    void TearDown() override {
        adapter_.reset();
        SetMessageFunction(previousMessages_);
        SetSleepFunction(previousSleep_);
        SetLocalTimeFunction(previousTime_);
        std::filesystem::remove_all(folder_);
    }

    void StartCamera(emu::AdapterOptions options = {}) {
        options.bus.trace = trace_;
        std::string error;
        adapter_ = emu::EmulatedAdapter::Start(options, error);
        ASSERT_TRUE(adapter_) << error;
    }

    emu::EepromImage CameraEeprom() {
        emu::EepromImage eeprom{};
        adapter_->WithBus([&](emu::I2cBus& bus) { eeprom = bus.Camera().Persistent().eeprom; });
        return eeprom;
    }

    // Puts `image` into the camera's EEPROM behind the program's back: no trace, no faults.
    void LoadCameraEeprom(const EepromImage& image) {
        adapter_->WithBus([&](emu::I2cBus& bus) {
            for (int index = 0; index < kEepromChunkCount; ++index) {
                const EepromChunkAddress address = EepromChunkAt(index);
                std::vector<std::uint8_t> bytes = {address.page, address.offset};
                bytes.insert(bytes.end(), image.begin() + address.imageOffset,
                             image.begin() + address.imageOffset + kEepromChunkBytes);
                ASSERT_TRUE(bus.Camera().Write(bytes));
            }
        });
    }

    static bool SameBytes(const emu::EepromImage& camera, const EepromImage& image,
                          std::size_t from = 0, std::size_t to = kEepromImageSize) {
        return std::equal(camera.begin() + from, camera.begin() + to, image.begin() + from);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::shared_ptr<emu::MemoryTrace> trace_ = std::make_shared<emu::MemoryTrace>();
    std::unique_ptr<emu::EmulatedAdapter> adapter_;
    CameraParameterTable table_;
    Camera camera_{DefaultLinkState(), table_};
    std::vector<Message> messages_;
    std::vector<unsigned> sleeps_;
    std::filesystem::path folder_;
    // EEPROM backups go to a folder of the test's own, never to the user's.
    TestStateHome stateHome_{"t9l53_file_commands_state"};

  private:
    MessageFunction previousMessages_;
    SleepFunction previousSleep_;
    LocalTimeFunction previousTime_;
};

TEST(EepromChunkTest, SixtyFourChunksCoverFourPagesInImageOrder) {
    EXPECT_EQ(EepromChunkAt(0).page, 0xA0);
    EXPECT_EQ(EepromChunkAt(0).offset, 0x00);
    EXPECT_EQ(EepromChunkAt(15).offset, 0xF0);
    EXPECT_EQ(EepromChunkAt(16).page, 0xA2);
    EXPECT_EQ(EepromChunkAt(16).offset, 0x00);
    EXPECT_EQ(EepromChunkAt(63).page, 0xA6);
    EXPECT_EQ(EepromChunkAt(63).offset, 0xF0);
    EXPECT_EQ(EepromChunkAt(63).imageOffset, 1008u);
}

TEST_F(FileCommandsTest, SavedEepromWrittenBackGivesTheSameBytes) {
    StartCamera();
    const EepromImage original = PatternImage(3);
    LoadCameraEeprom(original);
    const std::string path = PathOf("camera.rgf");

    std::vector<int> progress;
    ASSERT_TRUE(SaveEepromToFile(camera_, nullptr, path, [&](int done, int) {
                    progress.push_back(done);
                }).Succeeded());
    EXPECT_THAT(messages_, SizeIs(0));
    EXPECT_THAT(progress, SizeIs(kEepromChunkCount));
    EXPECT_THAT(trace_->Lines(), SizeIs(kEepromChunkCount));
    EXPECT_EQ(trace_->Lines().front().rfind("R 70 A1 00 : ", 0), 0u) << trace_->Lines().front();
    EXPECT_THAT(sleeps_, SizeIs(0)) << "no pause between reads";

    const EepromImage overwritten = PatternImage(99);
    LoadCameraEeprom(overwritten);
    trace_->Clear();
    progress.clear();
    const FileCommandResult result =
        WriteFileToEeprom(camera_, nullptr, path, [&](int done, int total) {
            EXPECT_EQ(total, 3 * kEepromChunkCount);
            progress.push_back(done);
        });
    ASSERT_TRUE(result.Succeeded());
    EXPECT_TRUE(SameBytes(CameraEeprom(), original));
    EXPECT_THAT(messages_, SizeIs(0));
    EXPECT_THAT(sleeps_, SizeIs(kEepromChunkCount));
    EXPECT_THAT(sleeps_, Each(10u));
    EXPECT_THAT(progress, SizeIs(3 * kEepromChunkCount));
    EXPECT_EQ(progress.back(), 3 * kEepromChunkCount);
    // The serial number and the whole EEPROM for the backup, the writes, the reads to verify.
    const std::vector<std::string> lines = trace_->Lines();
    ASSERT_THAT(lines, SizeIs(1 + 3 * kEepromChunkCount));
    EXPECT_EQ(lines[0].rfind("R 70 25 : ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("R 70 A1 00 : ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[65].rfind("W 70 A0 00 ", 0), 0u) << lines[65];
    EXPECT_EQ(lines[65 + 17].rfind("W 70 A2 10 ", 0), 0u) << lines[65 + 17];
    EXPECT_EQ(lines[65 + 63].rfind("W 70 A6 F0 ", 0), 0u) << lines[65 + 63];
    EXPECT_EQ(lines[129].rfind("R 70 A1 00 : ", 0), 0u) << lines[129];
    EXPECT_EQ(lines[192].rfind("R 70 A7 F0 : ", 0), 0u) << lines[192];

    // The backup holds what the EEPROM held before the write.
    ASSERT_THAT(Backups(), SizeIs(1));
    EXPECT_EQ(result.backupPath, Backups()[0].string());
    EXPECT_EQ(Backups()[0].filename(), "0x3130303030303030554D4533354C3954-20261216-090000.rgf");
    EepromImage backup{};
    ASSERT_EQ(ReadDumpFile(result.backupPath, backup), FileCause::None);
    EXPECT_EQ(backup, overwritten);
}

TEST_F(FileCommandsTest, AFileThatHoldsNoDumpIsRefusedBeforeAnyCameraAccess) {
    StartCamera();
    const EepromImage before = PatternImage(21);
    LoadCameraEeprom(before);
    const std::string path = PathOf("bad.rgf");
    { std::ofstream(path) << "// notes\ngarbage\n"; }

    const FileCommandResult result = WriteFileToEeprom(camera_, nullptr, path);

    EXPECT_EQ(result.outcome, FileCommandOutcome::FileRefused);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].text, path +
                                     " is not a dump file: line 2: item 1 is not a two-digit "
                                     "hexadecimal value; nothing written");
    EXPECT_EQ(messages_[0].caption, "message 2");
    EXPECT_THAT(trace_->Lines(), SizeIs(0));
    EXPECT_THAT(Backups(), SizeIs(0));
    EXPECT_TRUE(SameBytes(CameraEeprom(), before));
}

TEST_F(FileCommandsTest, AFailedBackupWritesNothing) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> nack;
        const char* message;
        FileCommandOutcome outcome;
    };
    const Case cases[] = {
        {"serial number",
         {0x25},
         "Reading serial number failed 0x1005\n%s\nNothing was written to the "
         "EEPROM.",
         FileCommandOutcome::CameraReadFailed},
        {"chunk 40",
         {0xA5, 0x80},
         "Reading EEPROM failed 0x1005\n%s\nThe read stopped at chunk 40 (page 0xA4, offset "
         "0x80).",
         FileCommandOutcome::CameraReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::AdapterOptions options;
        options.bus.nackPrefixes = {c.nack};
        StartCamera(options);
        const EepromImage before = PatternImage(7);
        LoadCameraEeprom(before);
        messages_.clear();
        trace_->Clear();
        const FileCommandResult result =
            WriteFileToEeprom(camera_, nullptr, WriteImageFile("wanted.rgf", PatternImage(8)));
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_THAT(messages_, SizeIs(1));
        char message[256];
        std::snprintf(message, sizeof message, c.message, kNackCause);
        EXPECT_EQ(messages_[0].text, message);
        EXPECT_EQ(messages_[0].caption, "message 2");
        EXPECT_THAT(Writes(), SizeIs(0));
        EXPECT_THAT(Backups(), SizeIs(0));
        EXPECT_TRUE(SameBytes(CameraEeprom(), before));
        adapter_.reset();
    }

    // The backup cannot be saved: its folder cannot be made.
    StartCamera();
    const std::string plain = PathOf("plain");
    { std::ofstream(plain) << "a file where the state folder should be\n"; }
    setenv("XDG_STATE_HOME", plain.c_str(), 1);
    messages_.clear();
    trace_->Clear();
    const FileCommandResult result =
        WriteFileToEeprom(camera_, nullptr, WriteImageFile("wanted.rgf", PatternImage(8)));
    EXPECT_EQ(result.outcome, FileCommandOutcome::BackupFailed);
    EXPECT_EQ(result.fileError, 3u);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].text.rfind("Can't open file " + plain + "/t9l53/eeprom-backups/", 0),
              0u);
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_THAT(trace_->Lines(), SizeIs(1 + kEepromChunkCount));
    EXPECT_THAT(Writes(), SizeIs(0));
}

TEST_F(FileCommandsTest, AChunkThatReadsBackOtherwiseIsReported) {
    StartCamera();
    const EepromImage wanted = PatternImage(42);
    const std::string path = WriteImageFile("wanted.rgf", wanted);
    // A write that does not stick: after the last chunk is written, chunk 37 changes.
    SetSleepFunction([this](unsigned ms) {
        sleeps_.push_back(ms);
        if (sleeps_.size() == static_cast<std::size_t>(kEepromChunkCount)) {
            adapter_->WithBus([](emu::I2cBus& bus) {
                const EepromChunkAddress address = EepromChunkAt(37);
                std::vector<std::uint8_t> bytes = {address.page, address.offset};
                bytes.resize(2 + kEepromChunkBytes, 0x5A);
                ASSERT_TRUE(bus.Camera().Write(bytes));
            });
        }
    });

    const FileCommandResult result = WriteFileToEeprom(camera_, nullptr, path);

    EXPECT_EQ(result.outcome, FileCommandOutcome::VerifyFailed);
    EXPECT_EQ(result.failedChunk, 37);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].text,
              "EEPROM verify failed: chunk 37 (page 0xA4, offset 0x50) reads back other bytes "
              "than were written");
    EXPECT_EQ(messages_[0].caption, "message 2");
    EXPECT_THAT(Backups(), SizeIs(1));
    EXPECT_EQ(result.backupPath, Backups()[0].string());
}

TEST_F(FileCommandsTest, BackupAndVerifyCanBeLeftOut) {
    StartCamera();
    const std::string path = WriteImageFile("wanted.rgf", PatternImage(4));
    EepromWriteSteps neither;
    neither.backup = false;
    neither.verify = false;
    const FileCommandResult result = WriteFileToEeprom(camera_, nullptr, path, {}, neither);
    ASSERT_TRUE(result.Succeeded());
    EXPECT_TRUE(result.backupPath.empty());
    EXPECT_THAT(trace_->Lines(), SizeIs(kEepromChunkCount));
    EXPECT_THAT(Writes(), SizeIs(kEepromChunkCount));
    EXPECT_THAT(Backups(), SizeIs(0));
    EXPECT_TRUE(SameBytes(CameraEeprom(), PatternImage(4)));
}

TEST_F(FileCommandsTest, RegisterFormFileFillsPageZeroAndClearsTheRest) {
    StartCamera();
    LoadCameraEeprom(PatternImage(5));
    const std::string path = PathOf("registers.rgf");
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteRegisterDump(file, LocalTime(),
                                [](std::uint8_t r) { return static_cast<std::uint8_t>(r ^ 0x5A); }),
              FileCause::None);

    EepromWriteSteps told;
    told.registerForm = RegisterFormChoice::Write;
    ASSERT_TRUE(WriteFileToEeprom(camera_, nullptr, path, {}, told).Succeeded());
    const emu::EepromImage eeprom = CameraEeprom();
    for (std::size_t i = 0; i < eeprom.size(); ++i) {
        const unsigned expected = i < 256 ? (i ^ 0x5A) : 0;
        ASSERT_EQ(eeprom[i], expected) << "byte " << i;
    }
}

// Page 0 plus zeros over the calibration is written only on a Yes; without anyone to answer,
// or told to refuse, nothing reaches the camera.
TEST_F(FileCommandsTest, RegisterFormFileIsAskedAboutFirstNoByDefault) {
    StartCamera();
    const EepromImage original = PatternImage(5);
    LoadCameraEeprom(original);
    const std::string path = PathOf("registers.rgf");
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteRegisterDump(file, LocalTime(), [](std::uint8_t r) { return r; }),
              FileCause::None);
    std::vector<std::string> questions;
    const struct {
        RegisterFormChoice choice;
        std::optional<bool> answer;  // nothing: no question function installed
        bool writes;
    } cases[] = {{RegisterFormChoice::Ask, std::nullopt, false},
                 {RegisterFormChoice::Ask, false, false},
                 {RegisterFormChoice::Refuse, true, false},
                 {RegisterFormChoice::Ask, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice) * 10 + c.answer.value_or(2));
        trace_->Clear();
        questions.clear();
        const QuestionFunction previous = SetQuestionFunction(
            c.answer ? QuestionFunction(
                           [&](MessageOwner, const std::string& text, const std::string& caption) {
                               questions.push_back(caption + ": " + text);
                               return *c.answer;
                           })
                     : QuestionFunction());
        EepromWriteSteps steps;
        steps.registerForm = c.choice;
        const FileCommandResult result = WriteFileToEeprom(camera_, nullptr, path, {}, steps);
        SetQuestionFunction(previous);
        if (c.choice == RegisterFormChoice::Ask && c.answer) {
            EXPECT_THAT(
                questions,
                ::testing::ElementsAre(
                    "message 2: " + path +
                    " holds register values for page 0 only. Writing it sets EEPROM pages "
                    "1 to 3 to zero and erases the camera's calibration. Write it anyway?"));
        } else {
            EXPECT_THAT(questions, SizeIs(0));
        }
        if (!c.writes) {
            EXPECT_EQ(result.outcome, FileCommandOutcome::RegisterFormRefused);
            EXPECT_THAT(trace_->Lines(), SizeIs(0)) << "not one camera access";
            EXPECT_TRUE(SameBytes(CameraEeprom(), original));
            EXPECT_EQ(result.statusText,
                      "Nothing written: " + path + " holds register values only");
            continue;
        }
        EXPECT_TRUE(result.Succeeded());
        // Backup first (serial number, 64 reads), then the 64 writes, then the read-back.
        const std::vector<std::string> trace = trace_->Lines();
        ASSERT_THAT(trace, SizeIs(1 + 3 * 64));
        EXPECT_THAT(trace[0], ::testing::StartsWith("R 70 25 : "));
        EXPECT_THAT(trace[65], ::testing::StartsWith("W 70 A0 00 00 01 02"));
        EXPECT_EQ(trace[81], "W 70 A2 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        ASSERT_THAT(Backups(), SizeIs(1));
        EXPECT_EQ(result.backupPath, Backups()[0].string());
    }
}

// Asked to stop (Ctrl-C) at a chunk boundary: the chunks so far stay written, no later one is
// begun, and the backup is known before the first chunk. A stop during the backup writes
// nothing; one during the read-back leaves the write unverified.
TEST_F(FileCommandsTest, AWriteAskedToStopEndsAfterTheChunkInFlight) {
    StartCamera();
    const std::string path = WriteImageFile("image.rgf", PatternImage(2));
    const struct {
        int after;  // chunks handled (backup reads, writes, read-back reads) when asked
        EepromWriteStep step;
        int written;
        int readBack;
        bool backedUp;
    } stops[] = {
        {20, EepromWriteStep::Backup, 0, 0, false},
        // The backup is whole: it is kept, and the write stops before its first chunk.
        {64, EepromWriteStep::Write, 0, 0, true},
        {64 + 1, EepromWriteStep::Write, 1, 0, true},
        {64 + 17, EepromWriteStep::Write, 17, 0, true},
        {64 + 64, EepromWriteStep::Write, 64, 0, true},
        {128 + 20, EepromWriteStep::ReadBack, 64, 20, true},
    };
    for (const auto& stopAt : stops) {
        SCOPED_TRACE(stopAt.after);
        trace_->Clear();
        bool stop = false;
        std::string backupBeforeWrites;
        EepromWriteSteps steps;
        steps.backupSaved = [&](const std::string& backup) {
            EXPECT_THAT(Writes(), SizeIs(0));
            backupBeforeWrites = backup;
        };
        steps.stopRequested = [&] { return stop; };
        const FileCommandResult result = WriteFileToEeprom(
            camera_, nullptr, path, [&](int done, int) { stop = done == stopAt.after; }, steps);
        EXPECT_EQ(result.outcome, FileCommandOutcome::Interrupted);
        EXPECT_EQ(result.stoppedIn, stopAt.step);
        EXPECT_EQ(result.chunksWritten, stopAt.written);
        EXPECT_EQ(result.chunksReadBack, stopAt.readBack);
        EXPECT_THAT(Writes(), SizeIs(stopAt.written));
        // The serial number, then the chunk reads and writes up to the stop.
        EXPECT_EQ(trace_->Lines().size(), 1u + static_cast<std::size_t>(stopAt.after));
        EXPECT_EQ(backupBeforeWrites.empty(), !stopAt.backedUp);
        EXPECT_EQ(result.backupPath, backupBeforeWrites);
    }
}

TEST_F(FileCommandsTest, AFailedRegisterSaveLeavesAnExistingFileByteIdentical) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}, {0x31, 0x22}};
    StartCamera(options);
    const std::string path = PathOf("kept.rgf");
    const std::string contents = "// an earlier save\r\n";
    { std::ofstream(path, std::ios::binary) << contents; }

    const FileCommandResult result = SaveRegistersToFile(camera_, nullptr, path);
    EXPECT_EQ(result.outcome, FileCommandOutcome::CameraReadFailed);
    EXPECT_TRUE(result.keptExistingFile);
    EXPECT_THAT(result.failedRegisters, ::testing::ElementsAre(0x0A, 0x22));
    EXPECT_EQ(ReadText(path), contents);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].text,
              "Saving registers failed: 2 register reads failed (0x0A, "
              "0x22). " +
                  path + " was not replaced and keeps its earlier contents.");
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_EQ(result.statusText, path + " not replaced: 2 register reads failed (0x0A, 0x22)");
    EXPECT_THAT(std::vector(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
                SizeIs(1))
        << "no temporary file left";
}

TEST_F(FileCommandsTest, SilentCameraLeavesAnExistingFileAsItWasAndSaysSo) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    StartCamera(options);
    const std::string kept = PathOf("kept.rgf");
    { std::ofstream(kept) << "// saved last week\n"; }
    const std::string missing = PathOf("missing.rgf");

    for (const std::string& path : {kept, missing}) {
        messages_.clear();
        const FileCommandResult result = SaveEepromToFile(camera_, nullptr, path);
        EXPECT_EQ(result.outcome, FileCommandOutcome::CameraReadFailed);
        EXPECT_EQ(result.failedChunk, 0);
        char expected[64];
        std::snprintf(expected, sizeof expected, "Reading EEPROM failed 0x%X",
                      static_cast<unsigned>(result.status));
        EXPECT_NE(result.status, kAccessOk);
        ASSERT_THAT(messages_, SizeIs(1));
        EXPECT_EQ(messages_[0].text, std::string(expected) + "\n" + kNackCause +
                                         "\nThe read stopped at chunk 0 (page 0xA0, offset 0x00).");
        EXPECT_EQ(messages_[0].caption, "message");
    }
    EXPECT_EQ(ReadText(kept), "// saved last week\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_THAT(std::vector<std::filesystem::directory_entry>(
                    std::filesystem::directory_iterator(folder_), {}),
                SizeIs(1))
        << "no temporary file left behind";
}

TEST_F(FileCommandsTest, ReadFailureHalfwayWritesNothing) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0xA3, 0x40}};  // the read of chunk 20
    StartCamera(options);
    const std::string path = PathOf("half.rgf");
    const FileCommandResult result = SaveEepromToFile(camera_, nullptr, path);
    EXPECT_EQ(result.outcome, FileCommandOutcome::CameraReadFailed);
    EXPECT_EQ(result.failedChunk, 20);
    EXPECT_THAT(trace_->Lines(), SizeIs(21));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THAT(messages_, SizeIs(1));
}

class WriteFailureTest : public FileCommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(WriteFailureTest, ChunksBeforeTheFailedOneStayWritten) {
    const int failing = GetParam();
    const EepromChunkAddress address = EepromChunkAt(failing);
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{address.page, address.offset}};
    StartCamera(options);
    const EepromImage before = PatternImage(11);
    LoadCameraEeprom(before);
    const EepromImage wanted = PatternImage(200);
    const std::string path = PathOf("wanted.rgf");
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteEepromDump(file, wanted, LocalTime()), FileCause::None);

    const FileCommandResult result = WriteFileToEeprom(camera_, nullptr, path);

    EXPECT_EQ(result.outcome, FileCommandOutcome::CameraWriteFailed);
    EXPECT_EQ(result.failedChunk, failing);
    char expected[32];
    std::snprintf(expected, sizeof expected, "error : %x\n", static_cast<unsigned>(result.status));
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].text, std::string(expected) + kNackCause + "\n" +
                                     std::to_string(failing) +
                                     " of 64 chunks were written: the EEPROM is now partly "
                                     "written.\nThe backup taken before the write: " +
                                     result.backupPath);
    EXPECT_FALSE(result.backupPath.empty());
    EXPECT_EQ(messages_[0].caption, "message 2");
    EXPECT_THAT(sleeps_, SizeIs(failing)) << "a pause after each chunk written";
    const emu::EepromImage eeprom = CameraEeprom();
    const std::size_t split = address.imageOffset;
    EXPECT_TRUE(SameBytes(eeprom, wanted, 0, split));
    EXPECT_TRUE(SameBytes(eeprom, before, split, kEepromImageSize));
    // The serial number and the backup's reads, then the writes up to the failed one.
    EXPECT_THAT(trace_->Lines(), SizeIs(1 + kEepromChunkCount + failing + 1));
    EXPECT_THAT(Backups(), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Chunks, WriteFailureTest, ::testing::Values(0, 5, 17, 63));

TEST_F(FileCommandsTest, WriteStopsWhenTheCameraFallsSilent) {
    emu::AdapterOptions options;
    options.bus.nackAfter = 1 + kEepromChunkCount + 9;  // the backup's reads, then nine writes
    StartCamera(options);
    const std::string path = PathOf("image.rgf");
    DumpFile file;
    ASSERT_EQ(CreateDumpFile(path, file), FileCause::None);
    ASSERT_EQ(WriteEepromDump(file, PatternImage(1), LocalTime()), FileCause::None);
    const FileCommandResult result = WriteFileToEeprom(camera_, nullptr, path);
    EXPECT_EQ(result.failedChunk, 9);
    EXPECT_THAT(messages_, SizeIs(1));
}

TEST_F(FileCommandsTest, FileThatCannotBeOpenedIsReportedBeforeAnyCameraAccess) {
    StartCamera();
    const std::string path = PathOf("no/such/folder/x.rgf");
    for (const auto& run :
         {+[](const std::string&p, Camera&c) { return WriteFileToEeprom(c, nullptr, p); },
          +[](const std::string&p, Camera&c) { return SaveRegistersToFile(c, nullptr, p); }}) {
        messages_.clear();
        const FileCommandResult result = run(path, camera_);
        EXPECT_EQ(result.outcome, FileCommandOutcome::FileFailed);
        ASSERT_THAT(messages_, SizeIs(1));
        EXPECT_EQ(messages_[0].text, "Can't open file " + path +
                                         ", error = " + std::to_string(result.fileError) + "\n");
        EXPECT_EQ(messages_[0].caption, "message");
        EXPECT_NE(result.fileError, 0u);
    }
    EXPECT_THAT(trace_->Lines(), SizeIs(0));
}

TEST_F(FileCommandsTest, SavingRegistersWithASilentCameraGivesTwentyLinesOfFF) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    StartCamera(options);
    CameraParameterTable& table = table_;
    const std::string path = PathOf("silent.rgf");

    const FileCommandResult result = SaveRegistersToFile(camera_, nullptr, path);
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(result.failedReads, static_cast<int>(kParameterCount));
    EXPECT_THAT(result.statusText,
                ::testing::EndsWith("; " + path + " holds 0xFF in their places"));

    const std::vector<std::string> lines = Lines(ReadText(path));
    ASSERT_THAT(lines, SizeIs(20));
    std::string allFF;
    for (int i = 0; i < 16; ++i) {
        allFF += "FF ";
    }
    for (std::size_t line = 4; line < lines.size(); ++line) {
        EXPECT_EQ(lines[line], allFF) << "line " << line + 1;
    }
    const CameraParameterTable untouched;
    for (std::size_t row = 0; row < kParameterCount; ++row) {
        EXPECT_EQ(table.Rows()[row].value, untouched.Rows()[row].value) << "row " << row;
    }
    EXPECT_THAT(messages_, SizeIs(0));
}

TEST_F(FileCommandsTest, SavingRegistersReadsEachRowAndRepeatsTheValueBeforeAGap) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};  // reads of register 0x0A
    StartCamera(options);
    adapter_->WithBus([](emu::I2cBus& bus) {
        for (const std::vector<std::uint8_t>& write : {std::vector<std::uint8_t>{0x30, 0x00, 0x42},
                                                       {0x30, 0x4C, 0x3C},
                                                       {0x30, 0x0B, 0x07}}) {
            ASSERT_TRUE(bus.Camera().Write(write));
        }
    });
    CameraParameterTable& table = table_;
    const std::uint8_t upSpeedBefore = table.Value(AeUpSpeed);
    const std::string path = PathOf("registers.rgf");

    std::vector<int> progress;
    ASSERT_TRUE(SaveRegistersToFile(camera_, nullptr, path, [&](int done, int total) {
                    EXPECT_EQ(total, 256);
                    progress.push_back(done);
                }).Succeeded());

    EXPECT_THAT(progress, SizeIs(256));
    EXPECT_EQ(table.Value(Brightness), 0x42);
    EXPECT_EQ(table.Value(Reg4C), 0x3C);
    EXPECT_EQ(table.Value(AeUpSpeed), upSpeedBefore) << "a failed read stores nothing";
    EXPECT_EQ(table.Value(AeDownSpeed), 0x07);

    // One read per row, in register order, and none of a register without a row.
    const std::vector<std::string> trace = trace_->Lines();
    ASSERT_THAT(trace, SizeIs(kParameterCount));
    EXPECT_EQ(trace.front(), "R 70 31 00 : 42");
    EXPECT_THAT(trace[10], ::testing::StartsWith("R 70 31 0A"));
    EXPECT_THAT(trace[10], ::testing::EndsWith("NACK"));

    EepromImage image{};
    ASSERT_EQ(ReadDumpFile(path, image), FileCause::None);
    EXPECT_EQ(image[0x00], 0x42);
    EXPECT_EQ(image[0x0A], 0xFF);
    EXPECT_EQ(image[0x0B], 0x07);
    for (unsigned r = 0x4C; r <= 0x5F; ++r) {
        EXPECT_EQ(image[r], 0x3C) << "register " << r;
    }
}

}  // namespace
}  // namespace t9l53
