// What the settings parser passed over: a warning for every line of a settings file that was
// ignored or only partly read. The parser reads the file as it always has; this only says so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "link_settings.h"

namespace t9l53 {

struct SettingsWarning {
    std::size_t line = 0;    // from 1
    std::size_t column = 1;  // where the piece begins: 1, or 100, 199, ... in a long line
    std::string text;        // echoed text has its control characters escaped
};

// Applies the text's pieces to `settings` as ReadSettingsFile does, and says of each piece
// that was ignored or only partly read what happened and what was kept instead.
std::vector<SettingsWarning> LintSettingsText(std::string_view text, LinkSettings& settings);

// "line 3: ..." or "line 3, character 100: ...".
std::string SettingsWarningText(const SettingsWarning& warning);

}  // namespace t9l53
