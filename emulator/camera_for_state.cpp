#include "camera_for_state.h"

#include <iostream>

#include "camera_state.h"

namespace t9l53::emu {

std::optional<CameraModel> CameraForState(const std::string& stateDir,
                                          const std::optional<SerialNumber>& serial,
                                          std::string& error) {
    if (stateDir.empty()) {
        PersistentState state = FactoryState();
        if (serial) {
            state.serial = *serial;
        }
        return CameraModel(state);
    }
    StateFolder folder(stateDir);
    PersistentState state;
    if (!folder.LoadOrCreate(state, error)) {
        return std::nullopt;
    }
    if (serial && state.serial != *serial) {
        state.serial = *serial;
        if (!folder.Save(state, error)) {
            return std::nullopt;
        }
    }
    return CameraModel(state, [folder](const PersistentState& changed) {
        std::string saveError;
        if (!folder.Save(changed, saveError)) {
            std::cerr << "t9l53-emulate: " << saveError << '\n';
        }
    });
}

}  // namespace t9l53::emu
