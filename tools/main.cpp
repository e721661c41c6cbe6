// t9l53ctl: the camera's settings, identity, EEPROM and maintenance commands from the shell, on
// the same link, table and file code as the window.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "access_cause.h"
#include "bus_log.h"
#include "camera.h"
#include "camera_link.h"
#include "camera_wait.h"
#include "link_session.h"
#include "program_version.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"
#include "wait_scale.h"

namespace {

// The wait scale for this run (wait_scale.h); the window has none.
constexpr const char* kWaitScaleVariable = "T9L53CTL_WAIT_SCALE";

using namespace t9l53;

int Run(int argc, char** argv) {
    CLI::App app{"Control a T9L53 camera through the adapter named in settings.cfg.", "t9l53ctl"};
    app.require_subcommand(1, 1);
    app.footer(
        "Results go to standard output, messages to standard error.\n"
        "Exit status: 0 done; 1 the camera did not answer or the result is wrong (a difference, a "
        "failed verify); 2 bad usage or a bad input file; 3 the adapter is missing, may not be "
        "opened or went away; 4 another program holds the adapter; 130/143 interrupted (SIGINT, "
        "SIGTERM).\n"
        "T9L53CTL_WAIT_SCALE=F multiplies the pauses the camera is given (0 skips them; for "
        "tests).\n"
        "T9L53_TRACE=FILE appends every bus access to FILE, as --trace does.");
    app.set_version_flag("--version", std::string("t9l53ctl ") + kProgramVersion);
    app.fallthrough();
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return "t9l53ctl: " + std::string(error.what()) +
               "\nRun with --help for more information.\n";
    });
    std::string settingsPath;
    CLI::Option* settingsOption =
        app.add_option("--settings", settingsPath,
                       "Settings file to read instead of settings.cfg in the working directory "
                       "(or, without one there, in ~/.config/t9l53)");
    std::string tracePath;
    CLI::Option* traceOption = app.add_option(
        "--trace", tracePath,
        "Append every bus access to FILE, one line each (\"R 70 31 00 : 80\"; a failed one ends "
        "with \" ERROR 0x1000\")");

    double waitSeconds = 0;
    CLI::Option* waitOption =
        app.add_option("--wait-for-camera", waitSeconds,
                       "Wait up to SECONDS for the adapter to be there and the camera to answer "
                       "(a camera just plugged in or powered up), trying every 0.2 s; when the "
                       "time is up, say what the last try found")
            ->check(CLI::Range(0.0, 3600.0));
    SettingsFileChoice settingsChoice;
    std::vector<Subcommand> subcommands = {AddInfoCommand(app, settingsChoice), AddGetCommand(app),
                                           AddSetCommand(app), AddDumpCommand(app)};
    for (Subcommand& file : AddFileCommands(app)) {
        subcommands.push_back(std::move(file));
    }
    subcommands.push_back(AddCompareCommand(app));
    subcommands.push_back(AddMaintenanceCommand(app));
    subcommands.push_back(AddPushToWhiteCommand(app));
    subcommands.push_back(AddScanCommand(app));
    subcommands.push_back(AddBackupsCommand(app));
    subcommands.push_back(AddSettingsCommand(app, settingsChoice));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? kExitSuccess : kExitBadInput;
    }

    const auto waitScale = ParseWaitScale(std::getenv(kWaitScaleVariable));
    if (!waitScale) {
        return ReportBadInput(std::string(kWaitScaleVariable) + " must be a number from 0 to 100");
    }
    if (*waitScale != 1.0) {
        InstallScaledSleep(*waitScale);
    }
    InstallMessagePrinter();
    SeparateResults();
    std::string logError;
    const bool logStarted = traceOption->count() > 0 ? StartBusLog(tracePath, logError)
                                                     : StartBusLogFromEnvironment(logError);
    if (!logStarted) {
        return ReportBadInput(logError);
    }

    const std::optional<std::string> settings =
        settingsOption->count() > 0 ? std::optional<std::string>(settingsPath) : std::nullopt;
    settingsChoice = ChooseSettingsFile(settings);
    // Exactly one subcommand was parsed (require_subcommand).
    const Subcommand& chosen = *std::ranges::find_if(
        subcommands, [](const Subcommand& subcommand) { return subcommand.parser->parsed(); });
    Camera camera = ProgramCamera();
    int status = !chosen.needsLink         ? kExitSuccess
                 : waitOption->count() > 0 ? WaitForCamera(camera, settings, waitSeconds)
                                           : ConnectForTool(camera, settings);
    if (status == kExitSuccess || chosen.runsWithoutCamera) {
        status = chosen.run(camera);
    }
    camera.Close();
    std::fflush(ResultStream());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    t9l53::SetCauseFrontEnd(t9l53::FrontEnd::Tool);
    return Run(argc, argv);
}
