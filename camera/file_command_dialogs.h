// What the three file commands ask of the file dialog: titles, filters, default extension and
// the questions about existing and new files.
#pragma once

#include "seams.h"

namespace t9l53 {

inline constexpr const char* kDumpFileFilter =
    "RGF-Files(*.rgf);;Text Files(*.txt);;All Files(*.*)";
inline constexpr const char* kDumpFileExtension = "rgf";

inline FileDialogRequest SaveDumpDialog(const char* title) {
    FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.filter = kDumpFileFilter;
    request.defaultExtension = kDumpFileExtension;
    request.promptOverwrite = true;
    request.promptCreate = true;
    return request;
}

inline FileDialogRequest SaveEepromDialog() {
    return SaveDumpDialog("Save EEPROM contents to File");
}
inline FileDialogRequest SaveRegistersDialog() {
    return SaveDumpDialog("Save Registers contents to File");
}
inline FileDialogRequest WriteFileToEepromDialog() {
    FileDialogRequest request;
    request.title = "Write file to EEPROM";
    request.filter = kDumpFileFilter;
    request.defaultExtension = kDumpFileExtension;
    request.fileMustExist = true;
    return request;
}

}  // namespace t9l53
