// The program's outside seams in the Win32 API: message boxes, questions, the common file
// dialogs and the pauses of long sequences.
#pragma once

#include <string>
#include <vector>

#include "main_window.h"

namespace t9l53::win32 {

// MessageBox with one OK button, owned by the window the caller names.
void InstallMessageBoxes();
// MessageBox with Yes and No, No preselected: a wrong Enter must not overwrite anything.
void InstallQuestions();
// GetOpenFileName and GetSaveFileName in the working folder.
void InstallFileDialogs();
// While `window` is busy a pause keeps it painted and drops the input that arrives meanwhile;
// otherwise the thread sleeps.
void InstallPaintingSleep(const MainWindow& window);

// The seams the panel uses that are still at their built-in defaults, by name: a default
// question answers No without asking, a default message goes to standard error, where nobody
// running the window looks. The program refuses to start with any of them left.
std::vector<std::string> SeamsLeftAtDefault();

}  // namespace t9l53::win32
