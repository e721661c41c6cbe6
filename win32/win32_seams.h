// The program's outside seams in the Win32 API: message boxes, the common file dialogs and
// the pauses of long sequences.
#pragma once

#include "main_window.h"

namespace t9l53::win32 {

// MessageBox with one OK button, owned by the window the caller names.
void InstallMessageBoxes();
// GetOpenFileName and GetSaveFileName in the working folder.
void InstallFileDialogs();
// While `window` is busy a pause keeps it painted and drops the input that arrives meanwhile;
// otherwise the thread sleeps.
void InstallPaintingSleep(const MainWindow& window);

}  // namespace t9l53::win32
