// The subcommands of t9l53ctl. Each Add function declares one subcommand on `app` and returns
// what to run on the camera when the command line chose it (after the link is connected).
#pragma once

#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

#include "camera.h"
#include "link_session.h"

namespace t9l53 {

struct Subcommand {
    CLI::App* parser = nullptr;
    std::function<int(Camera&)> run;  // returns the exit status
    bool runsWithoutCamera = false;   // runs even when the adapter could not be connected
    bool needsLink = true;            // false: runs without the link being connected at all
};

// `settings` and `info` tell which settings file the run reads: `choice` is filled in once the
// command line is parsed, before any subcommand runs.
Subcommand AddInfoCommand(CLI::App& app, const SettingsFileChoice& choice);
Subcommand AddSettingsCommand(CLI::App& app, const SettingsFileChoice& choice);
Subcommand AddGetCommand(CLI::App& app);
Subcommand AddSetCommand(CLI::App& app);
Subcommand AddDumpCommand(CLI::App& app);
Subcommand AddCompareCommand(CLI::App& app);
// save-registers, load-registers, save-eeprom, write-eeprom.
std::vector<Subcommand> AddFileCommands(CLI::App& app);
Subcommand AddMaintenanceCommand(CLI::App& app);
Subcommand AddPushToWhiteCommand(CLI::App& app);
Subcommand AddScanCommand(CLI::App& app);
Subcommand AddBackupsCommand(CLI::App& app);

}  // namespace t9l53
