// The outside things that tests replace: modal message boxes, sleeping, the local time and
// the file dialogs. Production code calls these functions only, never the platform directly.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace t9l53 {

// The window that owns a message box (a QWidget* in the program); null for none.
using MessageOwner = void*;

using MessageFunction =
    std::function<void(MessageOwner owner, const std::string& text, const std::string& caption)>;
// Returns true for Yes.
using QuestionFunction =
    std::function<bool(MessageOwner owner, const std::string& text, const std::string& caption)>;
using SleepFunction = std::function<void(unsigned milliseconds)>;
using LocalTimeFunction = std::function<std::tm()>;

// A modal box with one OK button.
void ShowMessage(MessageOwner owner, const std::string& text, const std::string& caption);
// A modal box with Yes and No, No preselected. Without a replacement nobody can answer: No.
bool AskQuestion(MessageOwner owner, const std::string& text, const std::string& caption);
void SleepMs(unsigned milliseconds);
std::tm LocalTime();

// Each setter installs a replacement and returns the one it replaced; an empty function
// restores the built-in default (messages: standard error, sleep: the calling thread,
// time: the system's local time).
MessageFunction SetMessageFunction(MessageFunction function);
QuestionFunction SetQuestionFunction(QuestionFunction function);
SleepFunction SetSleepFunction(SleepFunction function);
LocalTimeFunction SetLocalTimeFunction(LocalTimeFunction function);

struct FileDialogRequest {
    MessageOwner owner = nullptr;
    bool save = false;             // save dialog (else open dialog)
    std::string title;             // empty: the platform's default title
    std::string filter;            // e.g. "Register files (*.rgf);;All files (*)"
    std::string defaultExtension;  // added when the chosen name has none, e.g. "rgf"
    std::string initialName;
    bool promptOverwrite = false;  // save: ask before replacing an existing file
    bool promptCreate = false;     // save: ask before creating a new file
    bool fileMustExist = false;    // open: only existing files
};
// Returns the chosen path, or nothing when the user cancelled.
using FileDialogFunction = std::function<std::optional<std::string>(const FileDialogRequest&)>;
std::optional<std::string> AskForPath(const FileDialogRequest& request);
FileDialogFunction SetFileDialogFunction(FileDialogFunction function);

}  // namespace t9l53
