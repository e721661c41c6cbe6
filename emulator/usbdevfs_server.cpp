#include "usbdevfs_server.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>

namespace t9l53::emu {

namespace {

constexpr std::uint8_t kDirectionIn = 0x80;

// Requests that need no more than a yes.
constexpr unsigned long kAcceptedRequests[] = {
    USBDEVFS_CLEAR_HALT,
    USBDEVFS_RESET,
    USBDEVFS_SETINTERFACE,
    USBDEVFS_SETCONFIGURATION,
};

constexpr IoctlResult Done() {
    return {0, 0};
}
constexpr IoctlResult Failure(int error) {
    return {-1, error};
}

}  // namespace

UsbdevfsServer::UsbdevfsServer(AdapterFirmware& firmware, std::mutex& lock,
                               std::vector<std::uint8_t> stuckPipes)
    : firmware_(firmware), lock_(lock), stuckPipes_(std::move(stuckPipes)) {}

UsbStatistics UsbdevfsServer::Statistics() const {
    std::lock_guard guard(lock_);
    return statistics_;
}

void UsbdevfsServer::UnplugLocked() {
    unplugged_ = true;
    for (Urb& urb : waiting_) {
        urb.status = -ESHUTDOWN;
        urb.actualLength = 0;
        urb.bytes.clear();
        completed_.push_back(std::move(urb));
    }
    waiting_.clear();
}

IoctlResult UsbdevfsServer::Handle(std::uint64_t client, IoctlCall& call) {
    std::lock_guard guard(lock_);
    const unsigned long request = call.Request();
    if (unplugged_) {
        const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
        const bool left = std::any_of(completed_.begin(), completed_.end(),
                                      [client](const Urb& u) { return u.client == client; });
        return reap && left ? Reap(client, call) : Failure(ENODEV);
    }
    switch (request) {
        case USBDEVFS_SUBMITURB:
            return Submit(client, call);
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            return Reap(client, call);
        case USBDEVFS_DISCARDURB:
            return Discard(client, call);
        case USBDEVFS_GETDRIVER:
            return Failure(ENODATA);  // no kernel driver bound
        // USBDEVFS_DISCONNECT_CLAIM is the claim of a client that asked for kernel-driver
        // auto-detach; with no kernel driver bound it is a plain claim.
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_DISCONNECT_CLAIM:
            return Claim(client);
        case USBDEVFS_RELEASEINTERFACE:
            return ReleaseClaim(client);
        default:
            break;
    }
    const bool accepted = std::find(std::begin(kAcceptedRequests), std::end(kAcceptedRequests),
                                    request) != std::end(kAcceptedRequests);
    return accepted ? Done() : Failure(ENOTTY);
}

void UsbdevfsServer::ClientGone(std::uint64_t client) {
    std::lock_guard guard(lock_);
    if (claimant_ == client) {
        claimant_.reset();
    }
    for (auto* queue : {&waiting_, &completed_}) {
        std::erase_if(*queue, [client](const Urb& urb) { return urb.client == client; });
    }
}

IoctlResult UsbdevfsServer::Submit(std::uint64_t client, IoctlCall& call) {
    usbdevfs_urb header{};
    if (!call.ReadMemory(call.Argument(), &header, sizeof header)) {
        return Failure(EFAULT);
    }
    Urb urb{client,
            call.Argument(),
            reinterpret_cast<unsigned long>(header.buffer),
            header.endpoint,
            std::max(header.buffer_length, 0),
            {}};
    std::memcpy(urb.result.data(), reinterpret_cast<const std::uint8_t*>(&header) + kResultFirst,
                urb.result.size());
    const bool in = (urb.endpoint & kDirectionIn) != 0;
    // Only an OUT transfer's bytes are the device's to read; an IN buffer is written on reaping.
    if (!in && urb.length > 0) {
        if (urb.buffer == 0) {
            return Failure(EFAULT);
        }
        urb.bytes.resize(static_cast<std::size_t>(urb.length));
        if (!call.ReadMemory(urb.buffer, urb.bytes.data(), urb.bytes.size())) {
            return Failure(EFAULT);
        }
    }
    ++statistics_.submittedUrbs;

    if (Stuck(urb.endpoint)) {
        waiting_.push_back(std::move(urb));
    } else if ((urb.endpoint & 0x7F) == 0) {
        urb.status = -EPIPE;  // no control requests: stall
        completed_.push_back(std::move(urb));
    } else if (!in) {
        if (TryTake(urb)) {
            completed_.push_back(std::move(urb));
            FillWaiting();
        } else {
            waiting_.push_back(
                std::move(urb));  // the firmware does not take it: the host times out
        }
    } else if (TryFill(urb)) {
        completed_.push_back(std::move(urb));
    } else {
        waiting_.push_back(std::move(urb));
    }
    return Done();
}

IoctlResult UsbdevfsServer::Reap(std::uint64_t client, IoctlCall& call) {
    ++statistics_.reaps;
    const auto found = std::find_if(completed_.begin(), completed_.end(),
                                    [client](const Urb& u) { return u.client == client; });
    if (found == completed_.end()) {
        ++statistics_.emptyReaps;
        return Failure(EAGAIN);
    }
    Urb urb = std::move(*found);
    completed_.erase(found);
    if ((urb.endpoint & kDirectionIn) != 0 && urb.buffer != 0) {
        call.WriteMemory(urb.buffer, urb.bytes.data(), urb.bytes.size());
    }
    // The fields between status and length go back as submitted: that is what the client's
    // memory holds, as an URB is not the client's to change until it is reaped.
    std::memcpy(urb.result.data() + (offsetof(usbdevfs_urb, status) - kResultFirst), &urb.status,
                sizeof urb.status);
    std::memcpy(urb.result.data() + (offsetof(usbdevfs_urb, actual_length) - kResultFirst),
                &urb.actualLength, sizeof urb.actualLength);
    call.WriteMemory(urb.address + kResultFirst, urb.result.data(), urb.result.size());
    // The argument is where the caller wants the reaped URB's address.
    const auto* reaped = reinterpret_cast<void*>(urb.address);
    call.WriteMemory(call.Argument(), &reaped, sizeof reaped);
    return Done();
}

IoctlResult UsbdevfsServer::Discard(std::uint64_t client, IoctlCall& call) {
    const unsigned long address = call.Argument();
    const auto found = std::find_if(waiting_.begin(), waiting_.end(), [&](const Urb& u) {
        return u.client == client && u.address == address;
    });
    if (found == waiting_.end()) {
        return Failure(EINVAL);
    }
    Urb urb = std::move(*found);
    waiting_.erase(found);
    urb.status = -ENOENT;
    urb.actualLength = 0;
    urb.bytes.clear();
    const std::uint8_t endpoint = urb.endpoint;
    completed_.push_back(std::move(urb));
    if ((endpoint & kDirectionIn) != 0) {
        firmware_.HostGaveUp(endpoint);
        FillWaiting();
    }
    return Done();
}

IoctlResult UsbdevfsServer::Claim(std::uint64_t client) {
    if (claimant_ && *claimant_ != client) {
        return Failure(EBUSY);  // another handle holds it
    }
    claimant_ = client;
    return Done();
}

IoctlResult UsbdevfsServer::ReleaseClaim(std::uint64_t client) {
    if (claimant_ != client) {
        return Failure(EINVAL);  // not claimed by this handle
    }
    claimant_.reset();
    return Done();
}

bool UsbdevfsServer::Stuck(std::uint8_t endpoint) const {
    return std::find(stuckPipes_.begin(), stuckPipes_.end(), endpoint) != stuckPipes_.end();
}

void UsbdevfsServer::FillWaiting() {
    // A transfer taken may let another one go on; until nothing moves.
    for (bool moved = true; moved;) {
        moved = false;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            const bool done = !Stuck(it->endpoint) &&
                              ((it->endpoint & kDirectionIn) != 0 ? TryFill(*it) : TryTake(*it));
            if (done) {
                completed_.push_back(std::move(*it));
                it = waiting_.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
    }
}

bool UsbdevfsServer::TryTake(Urb& urb) {
    if (!firmware_.HostOut(urb.endpoint, std::span<const std::uint8_t>(urb.bytes))) {
        return false;
    }
    urb.status = 0;
    urb.actualLength = urb.length;
    return true;
}

bool UsbdevfsServer::TryFill(Urb& urb) {
    if (!firmware_.HasInData(urb.endpoint)) {
        return false;
    }
    auto bytes = firmware_.HostIn(urb.endpoint, static_cast<std::size_t>(urb.length));
    if (!bytes) {
        return false;
    }
    urb.bytes = std::move(*bytes);
    urb.status = 0;
    urb.actualLength = static_cast<int>(urb.bytes.size());
    return true;
}

}  // namespace t9l53::emu
