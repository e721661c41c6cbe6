// The camera's command register and the maintenance commands given through it: codes, the
// pauses the camera needs, whether the parameters are read again, and the notices that follow.
// Pure data, shared by the window and the command-line tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace t9l53 {

inline constexpr std::uint8_t kCommandRegister = 0xF0;

enum CameraCommand : std::uint8_t {
    ResetRegisters = 0x00,
    StoreCurrentSettings = 0x01,
    RecoverFactorySettings = 0x02,
    RecoverCalibration = 0x04,
    RecoverAllFactoryDefaults = 0x08,
    RestartWithCurrentSettings = 0x10,
    RestartWithStoredSettings = 0x20,
    RestartWithFactorySettings = 0x40,
    RestartWithFactoryDefaults = 0x80,
    Reboot = 0x99,
    BootIntoBootloader = 0xA5,
};

// One maintenance command: write `code` to the command register, wait `waitAfterWriteMs`,
// read all parameters again and refresh when `rereadParameters`, show the command register and
// the code in the register panel when `showInRegisterPanel`, then wait `finalWaitMs` and show
// `message` (when not empty). `name` is how `t9l53ctl command` gives it (empty: not at all).
struct MaintenanceAction {
    std::string_view text;  // the maintenance list's entry
    std::string_view name;
    CameraCommand code;
    unsigned waitAfterWriteMs;
    bool rereadParameters;
    bool showInRegisterPanel;
    unsigned finalWaitMs;
    std::string_view message;
    std::string_view caption;
};

inline constexpr std::string_view kNoticeCaption = "Message";
inline constexpr std::string_view kBootloaderCaption = "Warning";
inline constexpr std::string_view kCalibrationRebootNotice =
    "After restoring calibration defaults the camera needs to be rebooted.";
inline constexpr std::string_view kFactoryRebootNotice =
    "After restoring factory defaults the camera needs to be rebooted.";
inline constexpr std::string_view kBootloaderNotice =
    "!!! Camera has been restarted and bootloader is now running !!!\n\nThe camera will not "
    "respond to commands from the \nGUI controller application";
// The notice as shown: the camera's own words, then the way out they leave unsaid.
inline constexpr std::string_view kBootloaderNoticeAndWayOut =
    "!!! Camera has been restarted and bootloader is now running !!!\n\nThe camera will not "
    "respond to commands from the \nGUI controller application\n\nTo leave the bootloader, "
    "power the camera off and on again.";
static_assert(kBootloaderNoticeAndWayOut.starts_with(kBootloaderNotice));

// The maintenance list, in list order. Entry 0 is the empty item that does nothing.
inline constexpr std::size_t kNoCommandItem = 0;
// clang-format off
inline constexpr auto kMaintenanceActions = std::to_array<MaintenanceAction>({
    {"", "", ResetRegisters, 0, false, true, 0, "", ""},
    {"Store current register settings", "store", StoreCurrentSettings, 0, false, true, 0, "", ""},
    {"Recover factory register settings", "recover-factory", RecoverFactorySettings, 0, true, true, 0, "", ""},
    {"Recover calibration parameters", "recover-calibration", RecoverCalibration, 0, true, true, 0, kCalibrationRebootNotice, kNoticeCaption},
    {"Recover all to factory defaults", "recover-all", RecoverAllFactoryDefaults, 0, true, true, 0, kFactoryRebootNotice, kNoticeCaption},
    {"Restart using current register settings", "restart-current", RestartWithCurrentSettings, 0, false, true, 1000, "", ""},
    {"Restart using stored register settings", "restart-stored", RestartWithStoredSettings, 2000, true, true, 0, "", ""},
    {"Restart using factory register settings", "restart-factory", RestartWithFactorySettings, 2000, true, true, 0, "", ""},
    {"Restart using factory defaults", "restart-defaults", RestartWithFactoryDefaults, 2000, true, true, 0, "", ""},
    {"Reboot", "reboot", Reboot, 2000, true, true, 0, "", ""},
    {"Boot into bootloader", "bootloader", BootIntoBootloader, 0, false, true, 0, kBootloaderNoticeAndWayOut, kBootloaderCaption},
});
// clang-format on
inline constexpr std::size_t kMaintenanceActionCount = kMaintenanceActions.size();

// The list's texts live in fixed 50-character cells, terminator included.
inline constexpr std::size_t kMaintenanceTextCell = 50;
static_assert([] {
    for (const MaintenanceAction& command : kMaintenanceActions) {
        if (command.text.size() >= kMaintenanceTextCell) {
            return false;
        }
    }
    return true;
}());

// The two push buttons that give a command. "Save Registers" only writes the code; "Reset
// Registers" waits for the camera, reads everything again and shows the command register.
// Only "Reset Registers" has a command-line name ("store" is the list's).
inline constexpr MaintenanceAction kSaveRegistersCommand = {
    "Save Registers", "", StoreCurrentSettings, 0, false, false, 0, "", ""};
inline constexpr MaintenanceAction kResetRegistersCommand = {
    "Reset Registers", "reset", ResetRegisters, 1000, true, true, 0, "", ""};

// Every command with a command-line name: the list's in list order, then the buttons'.
inline constexpr auto kNamedMaintenanceActions = [] {
    constexpr auto named = [](const MaintenanceAction& action) { return !action.name.empty(); };
    constexpr std::size_t count = [&] {
        std::size_t n = 0;
        for (const MaintenanceAction& action : kMaintenanceActions) {
            n += named(action) ? 1 : 0;
        }
        return n + (named(kSaveRegistersCommand) ? 1 : 0) + (named(kResetRegistersCommand) ? 1 : 0);
    }();
    std::array<const MaintenanceAction*, count> actions{};
    std::size_t next = 0;
    for (const MaintenanceAction& action : kMaintenanceActions) {
        if (named(action)) {
            actions[next++] = &action;
        }
    }
    for (const MaintenanceAction* button : {&kSaveRegistersCommand, &kResetRegistersCommand}) {
        if (named(*button)) {
            actions[next++] = button;
        }
    }
    return actions;
}();

// No two commands share a name.
static_assert([] {
    for (std::size_t i = 0; i < kNamedMaintenanceActions.size(); ++i) {
        for (std::size_t j = i + 1; j < kNamedMaintenanceActions.size(); ++j) {
            if (kNamedMaintenanceActions[i]->name == kNamedMaintenanceActions[j]->name) {
                return false;
            }
        }
    }
    return true;
}());

}  // namespace t9l53
