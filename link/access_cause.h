// Why an access or the connection failed, in words a technician can act on. The adapter
// back-ends record the cause they know (LinkState::SetCause); one table turns it, with the
// status, into the text that the window, t9l53ctl and the bus log show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "camera_link.h"
#include "link_settings.h"

namespace t9l53 {

enum class CauseKind {
    None,              // nothing failed, or nothing is known
    AdapterMissing,    // no adapter found (detail: the USB ID, library or bus looked for)
    AccessDenied,      // the adapter is there but may not be opened (detail: the fix)
    AdapterBusy,       // another program holds the adapter
    LibraryMissing,    // the adapter's library could not be loaded (detail: the names searched)
    AdapterTimeout,    // the adapter did not answer in time
    CameraNack,        // the camera did not acknowledge its address
    BusError,          // the transfer failed on the bus or in the adapter
    NoTransport,       // the kind has no transport to the camera
    AdapterClosed,     // the link was closed before this access
    AdapterUnplugged,  // the adapter or bus went away after it was opened (a cable pull)
};

struct AccessCause {
    CauseKind kind = CauseKind::None;
    std::string detail;  // what the kind adds, without a trailing full stop

    bool Known() const { return kind != CauseKind::None; }
};

// Which program says the causes: each names its own next step (a button in the window, a
// command in the tool, a call in Python). A program sets it once at start; the window's is
// the default.
enum class FrontEnd { Window, Tool, Python };
void SetCauseFrontEnd(FrontEnd frontEnd);
FrontEnd CauseFrontEnd();

// What a technician does next about a cause, in `frontEnd`'s words (the program's without it);
// "" for None.
std::string_view NextStep(CauseKind kind, FrontEnd frontEnd);
std::string_view NextStep(CauseKind kind);

// `text`, then "; " and the next step for `kind`.
std::string WithNextStep(std::string text, CauseKind kind);

// The cause of a failed access in words, then the next step: "no adapter: no USB device
// 1209:0001 is connected; plug the adapter in ...", "the camera did not acknowledge (NACK at
// address 0x70); check the camera's power ...". A status of 0 gives "".
// An unknown cause falls back on what the status alone says.
std::string CauseText(AccessStatus status, DongleKind kind, const AccessCause& cause,
                      std::uint8_t device);

// CauseText without the next step: the bus log's record.
std::string CauseWithoutStep(AccessStatus status, DongleKind kind, const AccessCause& cause,
                             std::uint8_t device);

// The same for the connection step, where there is no status.
std::string CauseText(DongleKind kind, const AccessCause& cause, std::uint8_t device);

// The cause's short form for a line that says more around it ("the camera did not acknowledge",
// "bus error: ..."): CauseText without the NACK's address and without the next step.
std::string CauseSummary(AccessStatus status, DongleKind kind, const AccessCause& cause);

// Whether the cause is the adapter's (missing, denied, in use, library, no transport, closed)
// rather than one transfer's.
bool IsAdapterCause(CauseKind kind);

// The cause a failed access is told by: the one the back-end recorded, else what the status
// alone says (the maker's dongle) or a bus error. None for a success without a cause.
AccessCause ResolvedCause(AccessStatus status, DongleKind kind, const AccessCause& cause);

// What a status of the maker's dongle says by itself (the bridge's code in its low bits).
AccessCause BridgeStatusCause(AccessStatus status);

}  // namespace t9l53
