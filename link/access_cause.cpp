#include "access_cause.h"

#include <array>
#include <cstdio>

namespace t9l53 {
namespace {

// How each cause reads: a short summary, then what follows it (the detail, or this default),
// then the next step a technician can take, in the words of the front end that says it.
struct FrontEndSteps {
    std::string_view window;
    std::string_view tool;
    std::string_view python;
};

struct CauseRow {
    CauseKind kind;
    std::string_view summary;
    std::string_view defaultDetail;
    FrontEndSteps next;
    // The back-ends' details of this cause say their own next step (the fix for this kind of
    // adapter); the row's step follows only the default detail.
    bool detailSaysStep = false;
};

constexpr std::array kCauseRows = {
    CauseRow{CauseKind::AdapterMissing,
             "no adapter",
             "the adapter could not be found",
             {"plug the adapter in and the window connects by itself (or name the right one in "
              "the settings and start the window again)",
              "plug the adapter in (or name the right one in the settings) and run the command "
              "again",
              "plug the adapter in (or name the right one in the settings) and open the Camera "
              "again"}},
    CauseRow{CauseKind::AccessDenied,
             "access denied",
             "the adapter may not be opened by this user",
             {"give this user access to the adapter, then unplug it and plug it in again", "", ""},
             true},
    CauseRow{CauseKind::AdapterBusy,
             "adapter in use",
             "another program holds the adapter",
             {"close that program and try again", "", ""}},
    CauseRow{CauseKind::LibraryMissing,
             "library not found",
             "the adapter's library is missing",
             {"install the adapter maker's library, then start the program again",
              "install the adapter maker's library and run the command again",
              "install the adapter maker's library, then start Python again"}},
    CauseRow{CauseKind::AdapterTimeout,
             "adapter time-out",
             "the adapter did not answer in time",
             {"unplug the adapter and plug it in again, then press \"Read Registers\"",
              "unplug the adapter and plug it in again, then run the command again",
              "unplug the adapter and plug it in again, then open the Camera again"}},
    CauseRow{CauseKind::CameraNack,
             "the camera did not acknowledge",
             "",
             {"check the camera's power and wiring and its address (device = in the settings), "
              "then press \"Read Registers\"",
              "check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan",
              "check the camera's power and wiring and its address (device = in the settings, "
              "or address=), then try again"}},
    CauseRow{CauseKind::BusError,
             "bus error",
             "the adapter reported a failed transfer",
             {"check the camera's wiring, then press \"Read Registers\"",
              "check the camera's wiring and run the command again",
              "check the camera's wiring and try again"}},
    CauseRow{CauseKind::NoTransport,
             "no transport",
             "this adapter kind cannot reach the camera",
             {"name another adapter kind (dongle = in the settings) and start the program again",
              "name another adapter kind (dongle = in the settings) and run the command again",
              "name another adapter kind (dongle = in the settings, or dongle=)"}},
    CauseRow{CauseKind::AdapterClosed,
             "adapter closed",
             "the link was closed before this access",
             {"start the program again", "run the command again", "open the Camera again"}},
    CauseRow{
        CauseKind::AdapterUnplugged,
        "adapter unplugged",
        "the adapter went away",
        {"plug it in again; the window reconnects by itself",
         "plug it in again and run the command again", "plug it in again, then call reconnect()"}},
};

const CauseRow* RowOf(CauseKind kind) {
    for (const CauseRow& row : kCauseRows) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

FrontEnd& TheFrontEnd() {
    static FrontEnd frontEnd = FrontEnd::Window;
    return frontEnd;
}

// The bridge's codes that say more than "failed", by code.
struct BridgeCode {
    int code;
    CauseKind kind;
    std::string_view detail;
};

constexpr std::array kBridgeCodes = {
    BridgeCode{2, CauseKind::BusError, "illegal bit transmission (code 2)"},
    BridgeCode{3, CauseKind::BusError, "arbitration lost (code 3)"},
    BridgeCode{4, CauseKind::BusError, "time-out during bit transmission (code 4)"},
    BridgeCode{5, CauseKind::CameraNack, ""},
    BridgeCode{6, CauseKind::BusError,
               "the bus lines are not free: SDA or SCL is held low (code 6)"},
    BridgeCode{8, CauseKind::BusError, "could not generate a STOP condition (code 8)"},
    BridgeCode{9, CauseKind::AdapterMissing, "the adapter is not available any more (code 9)"},
    BridgeCode{11, CauseKind::AdapterTimeout,
               "the adapter did not take the command in time (code 11)"},
    BridgeCode{12, CauseKind::AdapterTimeout,
               "the adapter did not take the data in time (code 12)"},
    BridgeCode{13, CauseKind::AdapterTimeout, "the adapter did not answer in time (code 13)"},
    BridgeCode{25, CauseKind::AdapterUnplugged, "the adapter went away (code 25)"},
    BridgeCode{33, CauseKind::BusError, "more than 64 bytes in one transfer (code 33)"},
};

std::string Hex2(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

void SetCauseFrontEnd(FrontEnd frontEnd) {
    TheFrontEnd() = frontEnd;
}

FrontEnd CauseFrontEnd() {
    return TheFrontEnd();
}

std::string_view NextStep(CauseKind kind, FrontEnd frontEnd) {
    const CauseRow* row = RowOf(kind);
    if (row == nullptr) {
        return {};
    }
    const std::string_view own = frontEnd == FrontEnd::Tool     ? row->next.tool
                                 : frontEnd == FrontEnd::Python ? row->next.python
                                                                : row->next.window;
    return own.empty() ? row->next.window : own;
}

std::string_view NextStep(CauseKind kind) {
    return NextStep(kind, TheFrontEnd());
}

std::string WithNextStep(std::string text, CauseKind kind) {
    return text + "; " + std::string(NextStep(kind));
}

AccessCause BridgeStatusCause(AccessStatus status) {
    if (status == kAccessOk) {
        return {};
    }
    // -1 is the bridge refusing the handle: the adapter went away under the access.
    if (status == -1) {
        return {CauseKind::AdapterMissing, "the adapter went away during the access (status -1)"};
    }
    const int code = status & 0xFFF;
    for (const BridgeCode& row : kBridgeCodes) {
        if (row.code == code && status > 0) {
            return {row.kind, std::string(row.detail)};
        }
    }
    char detail[48];
    std::snprintf(detail, sizeof detail, "the bridge reported status 0x%X",
                  static_cast<unsigned>(status));
    return {CauseKind::BusError, detail};
}

std::string CauseSummary(AccessStatus status, DongleKind kind, const AccessCause& cause) {
    if (ResolvedCause(status, kind, cause).kind == CauseKind::CameraNack) {
        return std::string(RowOf(CauseKind::CameraNack)->summary);
    }
    return CauseWithoutStep(status, kind, cause, 0);
}

bool IsAdapterCause(CauseKind kind) {
    switch (kind) {
        case CauseKind::AdapterMissing:
        case CauseKind::AccessDenied:
        case CauseKind::AdapterBusy:
        case CauseKind::LibraryMissing:
        case CauseKind::NoTransport:
        case CauseKind::AdapterClosed:
        case CauseKind::AdapterUnplugged:
            return true;
        default:
            return false;
    }
}

std::string CauseText(DongleKind kind, const AccessCause& cause, std::uint8_t device) {
    return CauseText(kAccessFailed, kind, cause, device);
}

AccessCause ResolvedCause(AccessStatus status, DongleKind kind, const AccessCause& cause) {
    if (cause.Known() || status == kAccessOk) {
        return cause;
    }
    return kind == I2CKESTRONEL ? BridgeStatusCause(status) : AccessCause{CauseKind::BusError, {}};
}

std::string CauseWithoutStep(AccessStatus status, DongleKind kind, const AccessCause& cause,
                             std::uint8_t device) {
    if (status == kAccessOk && !cause.Known()) {
        return {};
    }
    const AccessCause known = ResolvedCause(status, kind, cause);
    const CauseRow* row = RowOf(known.kind);
    if (row == nullptr) {
        return {};
    }
    std::string text(row->summary);
    if (known.kind == CauseKind::CameraNack) {
        text += " (NACK at address " + Hex2(device) + ")";
        if (!known.detail.empty()) {
            text += ": " + known.detail;
        }
        return text;
    }
    text += ": ";
    text += known.detail.empty() ? std::string(row->defaultDetail) : known.detail;
    return text;
}

std::string CauseText(AccessStatus status, DongleKind kind, const AccessCause& cause,
                      std::uint8_t device) {
    std::string text = CauseWithoutStep(status, kind, cause, device);
    if (text.empty()) {
        return text;
    }
    const AccessCause known = ResolvedCause(status, kind, cause);
    const CauseRow* row = RowOf(known.kind);
    if (row->detailSaysStep && !known.detail.empty()) {
        return text;
    }
    return text + "; " + std::string(NextStep(known.kind));
}

}  // namespace t9l53
