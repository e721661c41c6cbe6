#include "link_state.h"

#include <utility>

#include "adapter_backends.h"

namespace t9l53 {
namespace {

LinkState& ProgramState() {
    static LinkState state;
    return state;
}

LinkState*& Installed() {
    static LinkState* installed = &ProgramState();
    return installed;
}

}  // namespace

const AdapterBackEnd& LinkState::BackEnd() const {
    return AdapterBackEndOf(settings_.dongle);
}

AccessStatus LinkState::Scan(BusScanResult& result) {
    const AdapterBackEnd& backEnd = BackEnd();
    if (backEnd.scan == nullptr) {
        result.failedStep = "Scanning the bus";
        result.reason = "the " + std::string(backEnd.displayName) + " cannot scan";
        return kAccessFailed;
    }
    return backEnd.scan(*this, result);
}

LinkState& DefaultLinkState() {
    return *Installed();
}

const LinkSettings& CurrentLinkSettings() {
    return DefaultLinkState().Settings();
}

ScopedLinkState::ScopedLinkState() : previous_(std::exchange(Installed(), &state_)) {}

ScopedLinkState::~ScopedLinkState() {
    Installed() = previous_;
}

}  // namespace t9l53
