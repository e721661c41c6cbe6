// The link as one object: the settings in force, the bus log and what each adapter kind holds
// open. The free functions (camera_link.h, CurrentLinkSettings, the bus log's) act on the
// default instance; a test installs a fresh one for its duration with ScopedLinkState.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "access_cause.h"
#include "bus_log.h"
#include "camera_link.h"
#include "camera_transfer.h"
#include "link_settings.h"
#include "process_lock.h"

namespace t9l53 {

struct AdapterBackEnd;

// What a bus scan found, or where it stopped.
struct BusScanResult {
    std::vector<std::uint8_t> answered;  // 8-bit addresses that acknowledged, in address order
    std::vector<std::uint8_t> busy;      // 8-bit addresses a kernel driver holds (not probed)
    std::string failedStep;              // on failure: "Opening the adapter", "Scanning the bus"
    std::string reason;                  // on failure: the adapter's own words, if any
};

// What one adapter kind keeps between calls (its handles, its device list). Each kind derives
// its own; its destructor does what the end of the program would (nothing is closed that the
// program would have left open).
class KindState {
  public:
    virtual ~KindState() = default;
};

// How long a program waits for another to let go of the adapter before it gives up, in real
// time: the pauses given to the camera (the sleep seam, and the wait scale over it) have no part
// in it. The wait is kAdapterWaitMs / kAdapterPollMs polls.
inline constexpr unsigned kAdapterWaitMs = 5000;
inline constexpr unsigned kAdapterPollMs = 50;
// T9L53_ADAPTER_WAIT_MS replaces kAdapterWaitMs with a whole number of milliseconds from 0 (try
// once) to kLongestAdapterWaitMs; anything else keeps kAdapterWaitMs.
inline constexpr unsigned kLongestAdapterWaitMs = 60000;
unsigned AdapterWaitFromEnvironment(const char* text);
// Accesses outside a hold that come this soon after one waited in vain try once each: they are
// the rest of one refresh, which costs one wait.
inline constexpr unsigned kAdapterGaveUpMs = 500;

// The pause between two tries for a held adapter: the calling thread sleeps, on the real clock.
// Tests replace it (to count the tries, or to let go of the adapter between them); an empty
// function restores the real pause. Returns the one it replaced.
using AdapterPollFunction = std::function<void(unsigned milliseconds)>;
AdapterPollFunction SetAdapterPollFunction(AdapterPollFunction function);

// The name of the adapter lock for these settings: one per adapter kind, and for a Linux I2C
// bus one per device node, however the settings spell it.
std::string AdapterLockName(const LinkSettings& settings);

// Told of every access after it ran, with the cause of a failure; it must not access the camera.
using AccessObserver = std::function<void(const CameraTransfer& transfer, AccessStatus status,
                                          const AccessCause& cause)>;

class LinkState {
  public:
    LinkState() = default;
    LinkState(const LinkState&) = delete;
    LinkState& operator=(const LinkState&) = delete;

    // The connection step: reads the settings file SettingsPathToRead names (or `path`; null
    // is settings.cfg in the working folder) and opens or tests the adapter. Failures are shown
    // through ShowMessage with `owner` and returned.
    ConnectResult Connect(MessageOwner owner);
    ConnectResult Connect(MessageOwner owner, const char* path);
    // The connection step with the settings given as values: no file is read.
    ConnectResult Connect(MessageOwner owner, const LinkSettings& settings);
    // A line the connection failure's message ends with: what the program does now ("" none).
    void SetConnectionConsequence(std::string text);
    // Closes what Connect left open.
    void Close();
    // The connection step again with the settings in force, after the adapter went away (or was
    // missing at start-up): what is left of the old connection is closed first, and the adapter
    // is looked for afresh. Shows no message; the result says how it ended.
    ConnectResult Reconnect();
    // One camera transaction on the adapter in use, written to the bus log. After an access
    // found the adapter unplugged, each fails with that cause until Connect or Reconnect.
    AccessStatus Run(const CameraTransfer& transfer);
    // Lists the devices on the bus, where the adapter in use can (BackEnd().scan). 0, or the
    // status of the step that failed (the bridge's own for the maker's dongle).
    AccessStatus Scan(BusScanResult& result);

    // Takes the adapter for a sequence of accesses: other programs on it wait (or give up)
    // until the matching ReleaseAdapter. Each sequence waits anew, up to kAdapterWaitMs of real
    // time, for another program to let go; false when it did not. Holds nest: an inner one
    // takes nothing and never waits.
    bool HoldAdapter();
    void ReleaseAdapter();
    // The other program's process id when the last hold or access gave up waiting for the
    // adapter (0 when unknown); nullopt when it did not give up.
    std::optional<long> BusyHolder() const { return busyHolder_; }

    const LinkSettings& Settings() const { return settings_; }
    // Whether an access found the adapter or bus gone since the connection step last ran.
    bool Unplugged() const { return unplugged_.has_value(); }
    // Why the newest access (or the connection step) failed; None after a success.
    const AccessCause& LastCause() const { return lastCause_; }
    // The newest failure in words (CauseText), "" after a success.
    std::string LastCauseText() const;
    // The same without the next step, for the bus log.
    std::string LastCauseWithoutStep() const;
    // `firstLine`, then on the next line the newest failure in words (when there is one).
    std::string WithLastCause(const std::string& firstLine) const;
    // Back-ends record what they know of a failure here, during the access or the connection.
    void SetCause(CauseKind kind, std::string detail = {});
    // An access that finds nothing open: after a failed connection it fails for the reason the
    // connection found (once said, that cause stays the only one said); otherwise (none found,
    // or after Close) with `kind` and `detail`.
    void SetNotOpenCause(CauseKind kind, std::string detail);
    // Replaces the observer of accesses (null: none) and returns the one it replaced.
    AccessObserver SetAccessObserver(AccessObserver observer);
    // The row of the adapter table for the kind the settings name.
    const AdapterBackEnd& BackEnd() const;
    BusLog& Log() { return busLog_; }

    // The state of `kind`, made on first use. Only the kind's own file calls this, always with
    // the same State type.
    template <typename State>
    State& StateOf(DongleKind kind) {
        std::unique_ptr<KindState>& slot = kinds_.at(static_cast<std::size_t>(kind));
        if (!slot) {
            slot = std::make_unique<State>();
        }
        return static_cast<State&>(*slot);
    }

  private:
    // The connection step once the settings are in place: opens or tests the adapter.
    ConnectResult OpenAdapter(MessageOwner owner, bool showFailure = true);
    AccessStatus RunHeld(const CameraTransfer& transfer);
    // Takes the adapter lock if this program does not hold it yet, waiting up to `waitMs`;
    // counts the holds.
    bool Take(unsigned waitMs);
    // An access outside any hold is a sequence of its own and waits; but those that follow within
    // kAdapterGaveUpMs of a wait in vain try once each.
    bool TakeForLoneAccess();

    LinkSettings settings_;
    BusLog busLog_;
    ProcessLock adapterLock_;
    int holds_ = 0;
    std::optional<long> busyHolder_;
    // When an access outside a hold last waited in vain; empty once one got through.
    std::optional<std::chrono::steady_clock::time_point> loneGaveUp_;
    AccessCause lastCause_;
    AccessCause connectionCause_;  // why the newest connection failed; None after success, Close
    AccessStatus lastStatus_ = kAccessOk;
    // Set by the access that found the adapter or bus gone (a cable pull): every later access
    // fails with it, without touching the adapter, until the connection step runs again.
    std::optional<AccessCause> unplugged_;
    AccessObserver observer_;
    std::string consequence_;
    std::array<std::unique_ptr<KindState>, kDongleKindCount> kinds_;
};

// The instance the free functions act on: the program's own, or the newest ScopedLinkState.
LinkState& DefaultLinkState();

// The default state's newest failure in words, "" after a success.
std::string LastLinkCauseText();
// `firstLine` and, on the next line, that cause (when there is one). A first line that ends in
// a line feed (a design text) takes the cause on the line after it.
std::string WithLastCause(const std::string& firstLine);
// Observes the default state's accesses (link_state.h AccessObserver); returns the previous one.
AccessObserver SetLinkAccessObserver(AccessObserver observer);

// Installs a fresh LinkState as the default while it lives and puts back the one it replaced.
// Nested ones end in the reverse order of their start.
class ScopedLinkState {
  public:
    ScopedLinkState();
    ~ScopedLinkState();
    ScopedLinkState(const ScopedLinkState&) = delete;
    ScopedLinkState& operator=(const ScopedLinkState&) = delete;

    LinkState& State() { return state_; }

  private:
    LinkState state_;
    LinkState* previous_;
};

}  // namespace t9l53
