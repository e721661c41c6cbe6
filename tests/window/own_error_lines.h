// The window's own lines on standard error: the bridge writes its diagnostics there too.
#pragma once

#include <sstream>
#include <string>

namespace t9l53::testing {

inline std::string OwnErrorLines(const std::string& err) {
    std::string own;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        own += line.starts_with("quorin_gui_T9L53: ") ? line + "\n" : "";
    }
    return own;
}

}  // namespace t9l53::testing
