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

std::string LinkState::LastCauseText() const {
    return CauseText(lastStatus_, settings_.dongle, lastCause_, settings_.device);
}

void LinkState::SetCause(CauseKind kind, std::string detail) {
    lastCause_ = {kind, std::move(detail)};
    if (kind != CauseKind::None && lastStatus_ == kAccessOk) {
        lastStatus_ = kAccessFailed;
    }
}

AccessObserver LinkState::SetAccessObserver(AccessObserver observer) {
    return std::exchange(observer_, std::move(observer));
}

std::string LastLinkCauseText() {
    return DefaultLinkState().LastCauseText();
}

std::string WithLastCause(const std::string& firstLine) {
    const std::string cause = LastLinkCauseText();
    if (cause.empty()) {
        return firstLine;
    }
    const bool endsLine = !firstLine.empty() && firstLine.back() == '\n';
    return firstLine + (endsLine ? "" : "\n") + cause;
}

AccessObserver SetLinkAccessObserver(AccessObserver observer) {
    return DefaultLinkState().SetAccessObserver(std::move(observer));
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
