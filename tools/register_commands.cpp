#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "camera_link.h"
#include "camera_reads.h"
#include "number_arguments.h"
#include "parameter_names.h"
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

// Rows that are no parameter: the command register has its own subcommand with the camera's
// waits and warnings, and the identity registers describe the camera rather than set it.
struct GuardedRow {
    ParameterId id;
    const char* refusal;
};
constexpr GuardedRow kGuardedRows[] = {
    {MaintenanceCommand,
     "is the maintenance command register: give maintenance commands with 't9l53ctl command', "
     "which waits for the camera and warns where a command needs it"},
    {FirmwareMajor, "is an identity register (firmware version)"},
    {FirmwareMinor, "is an identity register (firmware version)"},
    {CameraType, "is an identity register (camera type)"},
    {FrameRate, "is an identity register (frame rate)"},
};

std::optional<std::string> RefuseGuardedRow(const ParameterEntry& row) {
    for (const GuardedRow& guarded : kGuardedRows) {
        if (guarded.id == row.id) {
            return std::string(ParameterName(row.id)) + " (" + HexByte(row.registerNumber) + ") " +
                   guarded.refusal + "; nothing written (--force writes it anyway)";
        }
    }
    return std::nullopt;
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
    if (const auto refusal = RefuseValue(*choice.row, *value)) {
        return ReportBadInput(*refusal);
    }
    const AccessStatus status =
        WriteParameterRow(camera, *choice.row, static_cast<std::uint8_t>(*value));
    if (status != kAccessOk) {
        return ReportCameraFailure("Writing register " + HexByte(choice.row->registerNumber),
                                   status);
    }
    return kExitSuccess;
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
                      "(firmware version, camera type, frame rate) all the same");
    return {command, [which, value, force](Camera& camera) {
                return SetRegister(camera, *which, *value, *force);
            }};
}

}  // namespace t9l53
