// The program's file dialog and the busy state of long sequences in the Qt window.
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
#include "window_fixture.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using FileButtonsTest = WindowTest;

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
