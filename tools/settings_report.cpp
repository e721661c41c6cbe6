#include "settings_report.h"

#include "file_cause.h"

namespace t9l53 {

SettingsReport ReadSettingsReport(const SettingsFileChoice& choice) {
    SettingsReport report;
    report.path = choice.path;
    std::string text;
    report.cause = ReadSettingsText(choice.path.c_str(), text);
    if (report.cause != 0) {
        report.defaults = DefaultsServe(choice);
        return report;
    }
    report.warnings = LintSettingsText(text, report.settings);
    return report;
}

std::string SettingsFileText(const SettingsReport& report) {
    const std::string path = EscapeControlCharacters(report.path);
    return report.cause == 0 ? path : "none (" + path + " not found: the defaults)";
}

}  // namespace t9l53
