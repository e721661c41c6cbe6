// The subcommands of t9l53ctl. Each Add function declares one subcommand on `app` and returns
// what to run on the camera when the command line chose it (after the link is connected).
#pragma once

#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

#include "camera.h"

namespace t9l53 {

struct Subcommand {
    CLI::App* parser = nullptr;
    std::function<int(Camera&)> run;  // returns the exit status
    bool runsWithoutCamera = false;   // runs even when the adapter could not be connected
};

Subcommand AddInfoCommand(CLI::App& app);
Subcommand AddGetCommand(CLI::App& app);
Subcommand AddSetCommand(CLI::App& app);
Subcommand AddDumpCommand(CLI::App& app);
// save-registers, load-registers, save-eeprom, write-eeprom.
std::vector<Subcommand> AddFileCommands(CLI::App& app);
Subcommand AddMaintenanceCommand(CLI::App& app);
Subcommand AddScanCommand(CLI::App& app);
Subcommand AddBackupsCommand(CLI::App& app);

}  // namespace t9l53
