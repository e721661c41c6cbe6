#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "camera_link.h"
#include "camera_reads.h"
#include "maintenance_command.h"
#include "number_arguments.h"
#include "register_sequences.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

constexpr const char* kRegisterHelp =
    "A parameter name in any case (e.g. Brightness) or a register number (e.g. 0x00 or 0)";

int GetRegister(Camera& camera, const std::string& which) {
    const RowChoice choice = ChooseRow(camera.Table(), which);
    if (choice.row == nullptr) {
        return ReportBadInput(choice.error);
    }
    std::uint8_t value = 0;
    if (const int status = ReadRow(camera, *choice.row, value); status != kExitSuccess) {
        return status;
    }
    std::fprintf(ResultStream(), "%s\n", HexByte(value).c_str());
    return kExitSuccess;
}

// A row whose write needs --force, in the tool's words: the command register's hint names the
// subcommand that gives a command with its waits.
std::optional<std::string> RefuseGuardedRow(const ParameterEntry& row) {
    const auto reason = ForcedWriteReason(row);
    if (!reason) {
        return std::nullopt;
    }
    const std::string hint = row.role == RowRole::Command
                                 ? ": give maintenance commands with 't9l53ctl command', which "
                                   "waits for the camera and warns where a command needs it"
                                 : "";
    return *reason + hint + "; nothing written (--force writes it anyway)";
}

int SetRegister(Camera& camera, const std::string& which, const std::string& valueText,
                bool force) {
    const RowChoice choice = ChooseRow(camera.Table(), which);
    if (choice.row == nullptr) {
        return ReportBadInput(choice.error);
    }
    if (const auto refusal = RefuseGuardedRow(*choice.row); refusal && !force) {
        return ReportBadInput(*refusal);
    }
    const auto value = ParseNumber(valueText);
    if (!value) {
        return ReportBadInput("'" + valueText + "' is not a value (write 0x1F or 31)");
    }
    ToolMaintenance observer;
    const SequenceResult result = WriteRowGuarded(camera, *choice.row, *value, force, observer);
    return ReportSequenceFailure(result, "Writing");
}

}  // namespace

Subcommand AddGetCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("get", "Read one register and print its value as 0xNN");
    auto which = std::make_shared<std::string>();
    command->add_option("register", *which, kRegisterHelp)->required();
    return {command, [which](Camera& camera) { return GetRegister(camera, *which); }};
}

Subcommand AddSetCommand(CLI::App& app) {
    CLI::App* command =
        app.add_subcommand("set", "Write one register; values above the row's maximum are refused");
    auto which = std::make_shared<std::string>();
    auto value = std::make_shared<std::string>();
    command->add_option("register", *which, kRegisterHelp)->required();
    command->add_option("value", *value, "The value: 0x1F (hexadecimal) or 31 (decimal)")
        ->required();
    auto force = std::make_shared<bool>(false);
    command->add_flag("--force", *force,
                      "Write the maintenance command register 0xF0 or an identity register "
                      "(firmware version, camera type, frame rate) all the same; a command's "
                      "code in 0xF0 gives that command, with its waits");
    return {command, [which, value, force](Camera& camera) {
                return SetRegister(camera, *which, *value, *force);
            }};
}

}  // namespace t9l53
