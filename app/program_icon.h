#pragma once

#include <QIcon>

namespace t9l53 {

// The program's own icon (a small camera), drawn at the sizes a window needs.
QIcon ProgramIcon();

}  // namespace t9l53
