#include <cstdio>

#include "adapter_backends.h"
#include "file_cause.h"
#include "number_arguments.h"
#include "output_format.h"
#include "result_stream.h"
#include "settings_report.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// The speed as the adapter of `settings` uses it.
std::string SpeedText(const LinkSettings& settings) {
    const std::string set = std::to_string(settings.speed);
    const std::optional<std::int32_t> shown = ShownBusSpeed(settings);
    if (!shown) {
        return "set by the kernel driver (speed = " + set + " is not used)";
    }
    return BusSpeedText(settings.speed) +
           (*shown == settings.speed ? std::string()
                                     : " (the adapter runs at " + BusSpeedText(*shown) + ")");
}

int ShowSettings(const SettingsFileChoice& choice) {
    const SettingsReport report = ReadSettingsReport(choice);
    if (!report.Usable()) {
        return ReportBadInput(CantOpenFileText(report.path, report.cause));
    }
    for (const SettingsWarning& warning : report.warnings) {
        Report(EscapeControlCharacters(report.path) + " " + SettingsWarningText(warning));
    }
    const LinkSettings& settings = report.settings;
    const AdapterBackEnd& backEnd = AdapterBackEndOf(settings.dongle);
    std::fputs(FormatAlignedTable(
                   {
                       {"File", SettingsFileText(report)},
                       {"Kind", std::string(backEnd.keyword) + " (" +
                                    std::string(backEnd.displayName) + ")"},
                       {"Speed", SpeedText(settings)},
                       {"Address", HexByte(settings.device)},
                       {"Bus", settings.bus.empty() ? std::string("unset")
                                                    : EscapeControlCharacters(settings.bus)},
                       {"Debug", std::to_string(settings.debug)},
                       {"Warnings", std::to_string(report.warnings.size())},
                   })
                   .c_str(),
               ResultStream());
    return kExitSuccess;
}

}  // namespace

Subcommand AddSettingsCommand(CLI::App& app, const SettingsFileChoice& choice) {
    CLI::App* command = app.add_subcommand(
        "settings",
        "Print the settings in effect (file, kind, speed, address, bus, debug) and a warning on "
        "standard error for every line of the file that was ignored or only partly read; no bus "
        "access");
    Subcommand subcommand{command, [&choice](Camera&) { return ShowSettings(choice); }};
    subcommand.needsLink = false;
    return subcommand;
}

}  // namespace t9l53
