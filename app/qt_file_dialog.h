// The program's file dialog behind AskForPath: a Qt file dialog with the request's title,
// filters and default extension, asking before overwriting and before creating a file.
#pragma once

#include <optional>
#include <string>

#include "seams.h"

namespace t9l53 {

std::optional<std::string> AskForPathWithQt(const FileDialogRequest& request);

// Installs AskForPathWithQt as the file dialog seam.
void InstallQtFileDialog();

}  // namespace t9l53
