#include "link_state.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

AdapterPollFunction& PollHook() {
    static AdapterPollFunction hook;
    return hook;
}

// The real clock, never SleepMs: the camera's pauses are scaled and replaced, this one is not.
void PollPause(unsigned milliseconds) {
    if (PollHook()) {
        PollHook()(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// T9L53_ADAPTER_WAIT_MS, read once: a station that would rather fail fast, and the tests, which
// may not wait seconds for another program's hold.
unsigned AdapterWaitMs() {
    static const unsigned waitMs = AdapterWaitFromEnvironment(std::getenv("T9L53_ADAPTER_WAIT_MS"));
    return waitMs;
}

}  // namespace

unsigned AdapterWaitFromEnvironment(const char* text) {
    unsigned milliseconds = 0;
    if (text == nullptr || *text == '\0') {
        return kAdapterWaitMs;
    }
    const char* end = text + std::strlen(text);
    const auto [stop, problem] = std::from_chars(text, end, milliseconds);
    if (problem != std::errc() || stop != end || milliseconds > kLongestAdapterWaitMs) {
        return kAdapterWaitMs;
    }
    return milliseconds;
}

AdapterPollFunction SetAdapterPollFunction(AdapterPollFunction function) {
    return std::exchange(PollHook(), std::move(function));
}

std::string AdapterLockName(const LinkSettings& settings) {
    std::string name = "adapter-" + std::string(AdapterBackEndOf(settings.dongle).keyword);
    if (settings.dongle == I2CDEV) {
        name += "-" + BusNodeOf(settings.bus).value_or(settings.bus);
    }
    for (char& c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        c = plain ? c : '-';
    }
    return name;
}

bool LinkState::Take(unsigned waitMs) {
    if (holds_ > 0) {
        ++holds_;
        return true;
    }
    const std::string name = AdapterLockName(settings_);
    busyHolder_.reset();
    for (unsigned waited = 0;; waited += kAdapterPollMs) {
        const ProcessLock::Attempt attempt = adapterLock_.TryTake(name);
        // Without a lock file nobody can be excluded; the accesses go on as they always did.
        if (attempt != ProcessLock::Attempt::Busy) {
            break;
        }
        if (waited >= waitMs) {
            busyHolder_ = adapterLock_.HolderPid();
            return false;
        }
        PollPause(kAdapterPollMs);
    }
    holds_ = 1;
    return true;
}

bool LinkState::TakeForLoneAccess() {
    using Clock = std::chrono::steady_clock;
    const bool followsGiveUp =
        holds_ == 0 && loneGaveUp_ &&
        Clock::now() - *loneGaveUp_ < std::chrono::milliseconds(kAdapterGaveUpMs);
    if (Take(followsGiveUp ? 0 : AdapterWaitMs())) {
        loneGaveUp_.reset();
        return true;
    }
    if (!followsGiveUp) {
        loneGaveUp_ = Clock::now();
    }
    return false;
}

bool LinkState::HoldAdapter() {
    return Take(AdapterWaitMs());
}

void LinkState::ReleaseAdapter() {
    if (holds_ > 0 && --holds_ == 0) {
        adapterLock_.Release();
    }
}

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
    if (!HoldAdapter()) {
        result.failedStep = "Opening the adapter";
        result.reason = AdapterInUseText(*busyHolder_);
        return kAccessFailed;
    }
    const AccessStatus status = backEnd.scan(*this, result);
    ReleaseAdapter();
    return status;
}

std::string LinkState::LastCauseText() const {
    return CauseText(lastStatus_, settings_.dongle, lastCause_, settings_.device);
}

std::string LinkState::LastCauseWithoutStep() const {
    return CauseWithoutStep(lastStatus_, settings_.dongle, lastCause_, settings_.device);
}

void LinkState::SetCause(CauseKind kind, std::string detail) {
    lastCause_ = {kind, std::move(detail)};
    if (kind != CauseKind::None && lastStatus_ == kAccessOk) {
        lastStatus_ = kAccessFailed;
    }
}

void LinkState::SetNotOpenCause(CauseKind kind, std::string detail) {
    if (connectionCause_.Known()) {
        SetCause(connectionCause_.kind, connectionCause_.detail);
    } else {
        SetCause(kind, std::move(detail));
    }
}

AccessObserver LinkState::SetAccessObserver(AccessObserver observer) {
    return std::exchange(observer_, std::move(observer));
}

std::string LastLinkCauseText() {
    return DefaultLinkState().LastCauseText();
}

std::string WithLastCause(const std::string& firstLine) {
    return DefaultLinkState().WithLastCause(firstLine);
}

std::string LinkState::WithLastCause(const std::string& firstLine) const {
    const std::string cause = LastCauseText();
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
