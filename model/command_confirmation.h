// Maintenance commands this program cannot take back: the window asks before it gives them
// (No preselected), t9l53ctl gives them only with --yes.
#pragma once

#include <cstdint>
#include <string_view>

#include "maintenance_commands.h"

namespace t9l53 {

struct CommandConfirmation {
    std::uint8_t code;
    std::string_view question;  // says what follows and how to get back
};

inline constexpr CommandConfirmation kConfirmedCommands[] = {
    {RecoverAllFactoryDefaults,
     "Recover all to factory defaults?\n\nThe stored register settings and the calibration "
     "parameters are replaced by the factory's, and the camera needs to be rebooted. This program "
     "cannot bring them back (an EEPROM file saved before can)."},
    {BootIntoBootloader,
     "Boot into bootloader?\n\nThe camera then answers no command from this program until it is "
     "powered off and on again."},
};

// The confirmation `code` needs, or null when it is given at once.
constexpr const CommandConfirmation* ConfirmationFor(std::uint8_t code) {
    for (const CommandConfirmation& confirmation : kConfirmedCommands) {
        if (confirmation.code == code) {
            return &confirmation;
        }
    }
    return nullptr;
}

}  // namespace t9l53
