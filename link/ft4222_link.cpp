#include "ft4222_link.h"

#include <array>
#include <cstring>
#include <string_view>

#include "ft4222_transfer.h"

namespace t9l53 {
namespace {

// A state that ends forgets the handle; only CloseFt4222 closes it.
struct Ft4222State : KindState {
    std::vector<FtDeviceRecord> devices;
    std::uint16_t counted = 0;
    FtHandle handle = nullptr;
    bool openedAtConnection = false;
    bool closed = false;  // CloseLink ran
    bool absent = false;
    std::uint16_t attemptLimit = kFt4222AttemptLimit;
};

Ft4222State& State(LinkState& link) {
    return link.StateOf<Ft4222State>(I2CFT4222);
}

bool IsFt4222Description(const char (&description)[64]) {
    const std::string_view text(description, strnlen(description, sizeof description));
    return text == "FT4222" || text == "FT4222 A";
}

std::uint32_t SpeedInKhz(std::int32_t speed) {
    return static_cast<std::uint32_t>(speed) / 1000;
}

// How opening the first listed adapter ended: 0, or the status of the call that failed and
// whether it says the adapter is gone (no longer attached, or pulled right after the open).
struct OpenOutcome {
    FtStatus status = 0;
    bool gone = false;
};

// Opens the first listed adapter and starts its I2C master; a failure leaves nothing open
// except where `closeOnInitFailure` is false (the connection step's device stays for CloseLink).
OpenOutcome OpenFirstDevice(Ft4222State& state, const FtdiFunctions& ftdi,
                            const LinkSettings& settings, bool closeOnInitFailure) {
    state.attemptLimit = kFt4222AttemptLimit;
    const std::uintptr_t location = state.devices.front().locationId;
    // Opening a device another program holds gives FT_DEVICE_NOT_OPENED: only "not found" says
    // that the listed device went away.
    if (const FtStatus status =
            ftdi.FT_OpenEx(reinterpret_cast<void*>(location), kFtOpenByLocation, &state.handle);
        status != 0) {
        return {status, status == kFtDeviceNotFound};
    }
    if (!closeOnInitFailure) {
        state.openedAtConnection = true;
    }
    if (const FtStatus status =
            ftdi.FT4222_I2CMaster_Init(state.handle, SpeedInKhz(settings.speed));
        status != 0) {
        if (closeOnInitFailure) {
            ftdi.FT_Close(state.handle);
        }
        return {status, IsFtDeviceGone(status)};
    }
    return {};
}

struct FtStatusName {
    FtStatus status;
    std::string_view name;
};

constexpr std::array kGoneStatusNames = {
    FtStatusName{kFtDeviceNotFound, "FT_DEVICE_NOT_FOUND"},
    FtStatusName{kFtDeviceNotOpened, "FT_DEVICE_NOT_OPENED"},
    FtStatusName{kFtIoError, "FT_IO_ERROR"},
};

// A status as FTDI's documentation names it.
std::string StatusName(FtStatus status) {
    for (const FtStatusName& row : kGoneStatusNames) {
        if (row.status == status) {
            return std::string(row.name);
        }
    }
    return "status " + std::to_string(status);
}

// `where`: the library that answered, or the step.
void SetUnpluggedCause(LinkState& link, FtStatus status, const std::string& where) {
    link.SetCause(CauseKind::AdapterUnplugged,
                  "the FT4222 adapter went away (" + StatusName(status) + " " + where + ")");
}

constexpr const char* kFt4222NotOpened =
    "the FT4222 adapter could not be opened or started; another program may hold it";

std::int16_t RunTransfer(const Ft4222Port& port, const CameraTransfer& transfer) {
    if (transfer.IsRead()) {
        const auto subAddress = transfer.SubAddressBytes();
        return Ft4222Read(port, subAddress.data(), transfer.subAddressWidth, transfer.data,
                          transfer.length);
    }
    std::array<std::uint8_t, kMaxWriteBytes> bytes{};
    const std::size_t count = JoinSubAddressAndData(transfer, bytes);
    return Ft4222Write(port, bytes.data(), static_cast<std::uint16_t>(count));
}

// The libraries the FT4222 kind binds, as the technician looks for them.
std::string FtdiLibraryNames() {
    const std::string d2xx = kD2xxLibraryName;
    return d2xx == kFt4222LibraryName ? d2xx : d2xx + " and " + kFt4222LibraryName;
}

void SetNoFt4222Cause(LinkState& link) {
    if (ActiveFtdiFunctions() == nullptr) {
        link.SetCause(
            CauseKind::LibraryMissing,
            FtdiLibraryNames() + " (FTDI's LibFT4222) not found in the system's library path");
        return;
    }
    link.SetCause(CauseKind::AdapterMissing,
                  "no FT4222 adapter (USB 0403:601c) is listed by " + FtdiLibraryNames());
}

}  // namespace

std::uint16_t ListFt4222Devices(LinkState& link) {
    Ft4222State& state = State(link);
    const FtdiFunctions* ftdi = ActiveFtdiFunctions();
    if (ftdi == nullptr) {
        return 0;
    }
    std::uint32_t attached = 0;
    ftdi->FT_CreateDeviceInfoList(&attached);
    std::uint16_t counted = 0;
    for (std::uint32_t index = 0; index < attached; ++index) {
        FtDeviceRecord record{};
        const FtStatus status = ftdi->FT_GetDeviceInfoDetail(
            index, &record.flags, &record.type, &record.id, &record.locationId, record.serialNumber,
            record.description, &record.handle);
        if (status == 0 && IsFt4222Description(record.description)) {
            state.devices.push_back(record);
            ++counted;
        }
    }
    return counted;
}

const std::vector<FtDeviceRecord>& Ft4222Devices(LinkState& link) {
    return State(link).devices;
}
bool Ft4222Absent(LinkState& link) {
    return State(link).absent;
}

bool ConnectFt4222(LinkState& link, std::string&) {
    Ft4222State& state = State(link);
    const LinkSettings& settings = link.Settings();
    // A connection after CloseLink (a reconnect once the adapter went away, or was missing)
    // looks for the adapter afresh: it may be back under another location, or not back yet.
    if (state.closed) {
        state.devices.clear();
        state.counted = 0;
        state.absent = false;
        state.closed = false;
    }
    if (state.counted == 0) {
        state.counted = ListFt4222Devices(link);
    }
    if (settings.debug != 0) {
        return true;  // opened at every access; an empty list shows up there
    }
    if (state.devices.empty()) {
        state.absent = true;
        SetNoFt4222Cause(link);
        return false;
    }
    if (const OpenOutcome opened = OpenFirstDevice(state, *ActiveFtdiFunctions(), settings, false);
        opened.status != 0) {
        if (opened.gone) {
            link.SetCause(CauseKind::AdapterMissing,
                          "the FT4222 adapter went away as it was opened (" +
                              StatusName(opened.status) + ")");
        } else {
            link.SetCause(CauseKind::AdapterBusy, kFt4222NotOpened);
        }
        return false;
    }
    return true;
}

AccessStatus Ft4222Access(LinkState& link, const CameraTransfer& transfer) {
    Ft4222State& state = State(link);
    const LinkSettings& settings = link.Settings();
    const bool perAccess = settings.debug != 0;
    if (perAccess && state.devices.empty()) {
        state.absent = true;
        SetNoFt4222Cause(link);
        return kAccessFailed;
    }
    // No adapter, so no transfer: the camera is unreachable, not answering.
    if (state.absent) {
        SetNoFt4222Cause(link);
        return kAccessFailed;
    }
    // The adapter the connection opened is closed (CloseLink): its handle is gone.
    if (!perAccess && state.closed) {
        link.SetCause(CauseKind::AdapterClosed);
        return kAccessFailed;
    }
    const FtdiFunctions* ftdi = ActiveFtdiFunctions();
    if (ftdi == nullptr) {
        SetNoFt4222Cause(link);
        return kAccessFailed;
    }
    if (perAccess) {
        if (const OpenOutcome opened = OpenFirstDevice(state, *ftdi, settings, true);
            opened.status != 0) {
            if (opened.gone) {
                SetUnpluggedCause(link, opened.status, "when opening it");
            } else {
                link.SetCause(CauseKind::AdapterBusy, kFt4222NotOpened);
            }
            return kAccessFailed;
        }
    }
    FtStatus gone = 0;
    const Ft4222Port port{ftdi,         state.handle,       SevenBitAddress(settings.device),
                          state.absent, state.attemptLimit, &gone};
    const std::int16_t result = RunTransfer(port, transfer);
    // A handle whose adapter went away stays dead even once the adapter is back: it is closed
    // at once, and the next connection opens the adapter afresh.
    if (perAccess || gone != 0) {
        ftdi->FT4222_UnInitialize(state.handle);
        ftdi->FT_Close(state.handle);
    }
    if (gone != 0) {
        state.handle = nullptr;
        state.openedAtConnection = false;
        SetUnpluggedCause(link, gone, std::string("from ") + kFt4222LibraryName);
        return kAccessFailed;
    }
    if (result != 0) {
        link.SetCause(CauseKind::BusError,
                      "the FT4222 transfer failed (status " + std::to_string(result) +
                          "): the camera did not acknowledge or the bus is held");
    }
    return result == 0 ? kAccessOk : kAccessFailed;
}

void CloseFt4222(LinkState& link) {
    Ft4222State& state = State(link);
    const LinkSettings& settings = link.Settings();
    const FtdiFunctions* ftdi = ActiveFtdiFunctions();
    if (settings.debug == 0 && !state.absent && state.openedAtConnection && ftdi != nullptr) {
        ftdi->FT4222_UnInitialize(state.handle);
        ftdi->FT_Close(state.handle);
    }
    // Forget what was closed: a second close or a later access must not use the handle.
    state.openedAtConnection = false;
    state.handle = nullptr;
    state.closed = true;
}

}  // namespace t9l53
