// The file buttons, the program's file dialog and the busy state of long sequences.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "busy_sequence.h"
#include "control_catalogue.h"
#include "qt_file_dialog.h"
#include "register_dump_file.h"
#include "test_state_home.h"
#include "window_fixture.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class FileButtonsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("t9l53_file_buttons_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        WindowTest::TearDown();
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
    dialog_->Button(GetParam().button)->click();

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
    dialog_->Button(kSaveEepromToFileButton)->click();
    EXPECT_THAT(Trace(), SizeIs(64));
    EepromImage saved{};
    ASSERT_EQ(ReadDumpFile(*answer, saved), FileCause::None);
    emu::EepromImage camera{};
    adapter_->WithBus([&](emu::I2cBus& bus) { camera = bus.Camera().Persistent().eeprom; });
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), camera.begin()));

    Forget();
    dialog_->Button(kWriteFileToEepromButton)->click();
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
    dialog_->Button(kWriteFileToEepromButton)->click();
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
    dialog_->Button(kSaveEepromToFileButton)->click();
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
    dialog_->Button(kWriteFileToEepromButton)->click();
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].caption, "message 2");
    EXPECT_EQ(messages_[0].text,
              "EEPROM verify failed: chunk 2 (page 0xA0, offset 0x20) reads back other bytes "
              "than were written");
}

TEST_F(FileButtonsTest, SaveRegistersStoresWhatWasReadWithoutRefreshing) {
    OpenWindow();
    adapter_->WithBus([](emu::I2cBus& bus) { SetRegister(bus, 0x00, 0x42); });
    const int sliderBefore = Slider(1005)->value();
    answer = PathOf("registers.rgf");
    dialog_->Button(kSaveRegistersToFileButton)->click();
    EXPECT_TRUE(std::filesystem::exists(*answer));
    EXPECT_EQ(TheParameterTable().Value(Brightness), 0x42);
    EXPECT_EQ(Slider(1005)->value(), sliderBefore);
}

TEST_F(FileButtonsTest, SilentCameraLeavesTheFileAndSaysSo) {
    emu::AdapterOptions options;
    options.bus.silent = true;
    OpenWindow(options);
    answer = PathOf("kept.rgf");
    { std::ofstream(*answer) << "kept\n"; }
    dialog_->Button(kSaveEepromToFileButton)->click();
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
    dialog_->Button(kSaveRegistersToFileButton)->click();
    ASSERT_TRUE(std::filesystem::exists(*answer));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Forget();
        std::vector<std::string> questions;
        const QuestionFunction previous = SetQuestionFunction(
            [&](MessageOwner owner, const std::string& text, const std::string& caption) {
                EXPECT_EQ(owner, dialog_->Owner());
                questions.push_back(caption + ": " + text);
                return yes;
            });
        dialog_->Button(kWriteFileToEepromButton)->click();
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
    dialog_->Button(kSaveRegistersToFileButton)->click();
    std::ifstream kept(*answer, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), contents);
    ASSERT_THAT(messages_, SizeIs(1));
    EXPECT_EQ(messages_[0].caption, "message");
    EXPECT_THAT(messages_[0].text, ::testing::HasSubstr(*answer + " was not replaced"));
    EXPECT_THAT(std::vector(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
                SizeIs(1))
        << "no temporary file left";

    Forget();
    answer = PathOf("new.rgf");
    dialog_->Button(kSaveRegistersToFileButton)->click();
    EXPECT_TRUE(std::filesystem::exists(*answer));
    EXPECT_THAT(messages_, IsEmpty());
}

// The sequence holds the window: busy cursor, user input dropped (a click on "Read Registers"
// during Push to White runs nothing), painting goes on.
TEST_F(FileButtonsTest, LongSequenceKeepsPaintingAndTakesNoInput) {
    OpenWindow();
    SetSleepFunction({});
    InstallResponsiveSleep();

    int paintsWhileBusy = 0;
    bool cursorBusy = false;
    struct PaintCounter : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && BusySequence::Active()) {
                onPaint();
            }
            return false;
        }
    } counter;
    counter.onPaint = [&] { ++paintsWhileBusy; };
    dialog_->installEventFilter(&counter);
    QPushButton* readRegisters = Button(kReadRegistersButton);
    QTimer::singleShot(0, [&] {
        cursorBusy = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTest::mouseClick(readRegisters, Qt::LeftButton);
        QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        dialog_->update();
    });

    Button(kPushWhiteManualButton)->click();
    QApplication::processEvents();

    EXPECT_TRUE(cursorBusy);
    EXPECT_GT(paintsWhileBusy, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog_->isVisible()) << "Escape during the sequence was dropped";
    for (const std::string& line : Trace()) {
        EXPECT_NE(line.rfind("R 70 31 00", 0), 0u) << "Read Registers ran during the sequence";
    }
    EXPECT_THAT(Trace(), SizeIs(::testing::Le(19u)));
    dialog_->removeEventFilter(&counter);
}

// The program's own file dialog, driven as a user would.
class QtFileDialogTest : public WindowTest {};

QFileDialog* OpenFileDialog() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// Types `path` into the dialog's name field, as a user would. (selectFile leaves the field
// alone once it has the focus, which the dialog gives it at some point after showing, so a
// test using it would race the focus.)
void TypeFileName(QFileDialog* fileDialog, const std::filesystem::path& path) {
    auto* nameField = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    nameField->setText(QString::fromStdString(path.string()));
}

TEST_F(QtFileDialogTest, TakesTheRequestsSettingsAndCancels) {
    FileDialogRequest request;
    request.save = true;
    request.title = "Save EEPROM contents to File";
    request.filter = "RGF-Files(*.rgf);;Text Files(*.txt);;All Files(*.*)";
    request.defaultExtension = "rgf";
    request.promptOverwrite = true;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* fileDialog = OpenFileDialog();
        ASSERT_NE(fileDialog, nullptr);
        seen = true;
        EXPECT_EQ(fileDialog->windowTitle().toStdString(), request.title);
        EXPECT_EQ(fileDialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(fileDialog->defaultSuffix().toStdString(), "rgf");
        // The descriptions read as given; "*.*" matches every file.
        EXPECT_EQ(fileDialog->nameFilters(),
                  QStringList({"RGF-Files(*.rgf) (*.rgf)", "Text Files(*.txt) (*.txt)",
                               "All Files(*.*) (*)"}));
        EXPECT_TRUE(fileDialog->testOption(QFileDialog::HideNameFilterDetails));
        auto* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 3);
        EXPECT_EQ(types->itemText(0).toStdString(), "RGF-Files(*.rgf)");
        EXPECT_EQ(types->itemText(2).toStdString(), "All Files(*.*)");
        EXPECT_EQ(types->currentIndex(), 0);
        // The program asks about the final name itself, after the extension is added.
        EXPECT_TRUE(fileDialog->testOption(QFileDialog::DontConfirmOverwrite));
        fileDialog->reject();
    });
    EXPECT_EQ(AskForPathWithQt(request), std::nullopt);
    EXPECT_TRUE(seen);
}

TEST_F(QtFileDialogTest, AddsTheExtensionAndAsksBeforeCreating) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("t9l53_qt_dialog_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    FileDialogRequest request;
    request.save = true;
    request.defaultExtension = "rgf";
    request.promptCreate = true;
    int questions = 0;
    std::function<void()> answerCreate = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, answerCreate);
            return;
        }
        ++questions;
        box->button(QMessageBox::Yes)->click();
    };
    QTimer::singleShot(0, [&] {
        QFileDialog* fileDialog = OpenFileDialog();
        ASSERT_NE(fileDialog, nullptr);
        TypeFileName(fileDialog, folder / "fresh");
        QTimer::singleShot(0, answerCreate);
        QMetaObject::invokeMethod(fileDialog, "accept");
    });
    const std::optional<std::string> path = AskForPathWithQt(request);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path), folder / "fresh.rgf");
    EXPECT_EQ(questions, 1);
    std::filesystem::remove_all(folder);
}

// Answers the next message box that comes up, and records it.
struct Question {
    std::string text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Timers run in `context`, so none outlives the test.
void AnswerNextBox(QObject* context, std::vector<Question>& asked,
                   QMessageBox::StandardButton answer) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        QTimer::singleShot(10, context,
                           [context, &asked, answer] { AnswerNextBox(context, asked, answer); });
        return;
    }
    asked.push_back({box->text().toStdString(), box->standardButton(box->defaultButton())});
    box->button(answer)->click();
}

class QtFileDialogFolderTest : public QtFileDialogTest {
  protected:
    void SetUp() override {
        QtFileDialogTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("t9l53_qt_dialog_folder_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        QtFileDialogTest::TearDown();
    }
    void Touch(const std::string& name, const std::string& contents = "kept\n") {
        std::ofstream(folder_ / name) << contents;
    }
    // Types `name` into the file dialog and accepts it, `opens` times; cancels the dialog when
    // it comes back after that. The dialog is reused between turns, so a turn ends on its
    // `finished` signal, not on a poll that might miss the moment it was hidden.
    void TypeNameInto(const std::string& name, int opens) {
        handled_ = false;
        dialogsSeen_ = 0;
        PollDialog(name, opens, ++generation_);
    }
    void PollDialog(const std::string& name, int opens, int generation) {
        QTimer::singleShot(10, &context_, [this, name, opens, generation] {
            if (generation != generation_) {
                return;  // an earlier test step's poll
            }
            QFileDialog* fileDialog = OpenFileDialog();
            if (fileDialog != nullptr && fileDialog->isVisible() && !handled_) {
                handled_ = true;
                ++dialogsSeen_;
                QObject::connect(
                    fileDialog, &QDialog::finished, &context_, [this] { handled_ = false; },
                    Qt::SingleShotConnection);
                if (dialogsSeen_ > opens) {
                    fileDialog->reject();
                    return;
                }
                TypeFileName(fileDialog, folder_ / name);
                QMetaObject::invokeMethod(fileDialog, "accept", Qt::QueuedConnection);
            }
            PollDialog(name, opens, generation);
        });
    }
    static FileDialogRequest SaveRequest() {
        FileDialogRequest request;
        request.save = true;
        request.filter = "RGF-Files(*.rgf);;Text Files(*.txt);;All Files(*.*)";
        request.defaultExtension = "rgf";
        request.promptOverwrite = true;
        request.promptCreate = true;
        return request;
    }

    std::filesystem::path folder_;
    int dialogsSeen_ = 0;
    bool handled_ = false;
    int generation_ = 0;
    QObject context_;
};

TEST_F(QtFileDialogFolderTest, NameWithoutExtensionAsksBeforeReplacingItsRgfFile) {
    Touch("backup.rgf");
    std::vector<Question> asked;
    QTimer::singleShot(0, &context_, [&] { AnswerNextBox(&context_, asked, QMessageBox::No); });
    TypeNameInto("backup", 1);  // refused: the dialog comes back and is cancelled
    EXPECT_EQ(AskForPathWithQt(SaveRequest()), std::nullopt);
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_THAT(asked[0].text, ::testing::HasSubstr("backup.rgf already exists."));
    EXPECT_EQ(asked[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(dialogsSeen_, 2);

    asked.clear();
    QTimer::singleShot(0, &context_, [&] { AnswerNextBox(&context_, asked, QMessageBox::Yes); });
    TypeNameInto("backup", 1);
    const std::optional<std::string> path = AskForPathWithQt(SaveRequest());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path), folder_ / "backup.rgf");
    EXPECT_THAT(asked, SizeIs(1));
}

TEST_F(QtFileDialogFolderTest, CreateQuestionDefaultsToYes) {
    std::vector<Question> asked;
    QTimer::singleShot(0, &context_, [&] { AnswerNextBox(&context_, asked, QMessageBox::Yes); });
    TypeNameInto("fresh", 1);
    const std::optional<std::string> path = AskForPathWithQt(SaveRequest());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path), folder_ / "fresh.rgf");
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_THAT(asked[0].text, ::testing::HasSubstr("fresh.rgf does not exist."));
    EXPECT_EQ(asked[0].defaultButton, QMessageBox::Yes);
}

// What the open dialog lists under each filter, once its folder has been read.
TEST_F(QtFileDialogFolderTest, AllFilesListsNamesWithoutADot) {
    Touch("camera.rgf");
    Touch("notes.txt");
    Touch("eeprom");
    FileDialogRequest request;
    request.filter = "RGF-Files(*.rgf);;Text Files(*.txt);;All Files(*.*)";
    request.defaultExtension = "rgf";
    request.fileMustExist = true;
    std::vector<std::vector<std::string>> listed;
    QTimer::singleShot(0, [&] {
        QFileDialog* fileDialog = OpenFileDialog();
        ASSERT_NE(fileDialog, nullptr);
        auto* model = fileDialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        fileDialog->setDirectory(QString::fromStdString(folder_.string()));
        const QModelIndex root = model->index(QString::fromStdString(folder_.string()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) > 0; }));
        for (const QString& filter : fileDialog->nameFilters()) {
            fileDialog->selectNameFilter(filter);
            QApplication::processEvents();
            std::vector<std::string> names;
            for (int row = 0; row < model->rowCount(root); ++row) {
                names.push_back(model->index(row, 0, root).data().toString().toStdString());
            }
            std::sort(names.begin(), names.end());
            listed.push_back(names);
        }
        fileDialog->reject();
    });
    EXPECT_EQ(AskForPathWithQt(request), std::nullopt);
    EXPECT_THAT(listed, ElementsAre(ElementsAre("camera.rgf"), ElementsAre("notes.txt"),
                                    ElementsAre("camera.rgf", "eeprom", "notes.txt")));
}

}  // namespace
}  // namespace t9l53
