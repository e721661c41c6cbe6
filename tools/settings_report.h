// The settings file of a run as the tool tells it: which file, what it set, what it passed over.
#pragma once

#include <string>
#include <vector>

#include "link_session.h"
#include "link_settings.h"
#include "settings_lint.h"

namespace t9l53 {

struct SettingsReport {
    std::string path;
    unsigned cause = 0;     // why the file could not be read; 0: read
    bool defaults = false;  // no file there: the defaults are in effect
    LinkSettings settings;
    std::vector<SettingsWarning> warnings;

    // Whether the run goes on: the file was read, or there was none and the defaults serve.
    bool Usable() const { return cause == 0 || defaults; }
};

// Reads and lints the file of `choice`, over the defaults, as the connection reads it.
SettingsReport ReadSettingsReport(const SettingsFileChoice& choice);

// The file as `settings` and `info` name it: its path, or that there is none.
std::string SettingsFileText(const SettingsReport& report);

}  // namespace t9l53
