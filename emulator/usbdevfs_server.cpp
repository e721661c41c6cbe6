#include "usbdevfs_server.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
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

template <typename T>
void Update(UMockdevIoctlData* data, std::size_t offset, T value) {
    umockdev_ioctl_data_update(data, offset, reinterpret_cast<guint8*>(&value), sizeof value);
}

// The resolved child, with a reference of its own for the caller.
UMockdevIoctlData* Resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length) {
    GError* error = nullptr;
    UMockdevIoctlData* child = umockdev_ioctl_data_resolve(data, offset, length, &error);
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    return child;
}

}  // namespace

UsbdevfsServer::UsbdevfsServer(AdapterFirmware& firmware, std::mutex& lock,
                               std::vector<std::uint8_t> stuckPipes)
    : firmware_(firmware), lock_(lock), stuckPipes_(std::move(stuckPipes)) {}

UsbdevfsServer::~UsbdevfsServer() {
    for (Urb& urb : waiting_) {
        Release(urb);
    }
    for (Urb& urb : completed_) {
        Release(urb);
    }
    if (claimant_ != nullptr) {
        g_object_unref(claimant_);
    }
}

void UsbdevfsServer::Attach(UMockdevIoctlBase* handler) {
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(&UsbdevfsServer::OnIoctl), this);
}

UsbStatistics UsbdevfsServer::Statistics() const {
    std::lock_guard guard(lock_);
    return statistics_;
}

gboolean UsbdevfsServer::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    static_cast<UsbdevfsServer*>(self)->Handle(client);
    return TRUE;
}

void UsbdevfsServer::Handle(UMockdevIoctlClient* client) {
    std::lock_guard guard(lock_);
    ForgetClientsThatLeft();
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    switch (request) {
        case USBDEVFS_SUBMITURB:
            Submit(client);
            return;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            Reap(client);
            return;
        case USBDEVFS_DISCARDURB:
            Discard(client);
            return;
        case USBDEVFS_GETDRIVER:
            umockdev_ioctl_client_complete(client, -1, ENODATA);  // no kernel driver bound
            return;
        // USBDEVFS_DISCONNECT_CLAIM is the claim of a client that asked for kernel-driver
        // auto-detach; with no kernel driver bound it is a plain claim.
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_DISCONNECT_CLAIM:
            Claim(client);
            return;
        case USBDEVFS_RELEASEINTERFACE:
            ReleaseClaim(client);
            return;
        default:
            break;
    }
    const bool accepted = std::find(std::begin(kAcceptedRequests), std::end(kAcceptedRequests),
                                    request) != std::end(kAcceptedRequests);
    umockdev_ioctl_client_complete(client, accepted ? 0 : -1, accepted ? 0 : ENOTTY);
}

void UsbdevfsServer::Submit(UMockdevIoctlClient* client) {
    UMockdevIoctlData* urbData =
        Resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb));
    if (urbData == nullptr) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    const auto* header = reinterpret_cast<const usbdevfs_urb*>(urbData->data);
    Urb urb{static_cast<UMockdevIoctlClient*>(g_object_ref(client)), urbData, nullptr,
            header->endpoint, std::max(header->buffer_length, 0)};
    if (urb.length > 0) {
        // The URB keeps the buffer alive; this one stays a borrowed pointer.
        urb.buffer =
            Resolve(urbData, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(urb.length));
        if (urb.buffer != nullptr) {
            g_object_unref(urb.buffer);
        }
    }
    ++statistics_.submittedUrbs;

    const bool stuck =
        std::find(stuckPipes_.begin(), stuckPipes_.end(), urb.endpoint) != stuckPipes_.end();
    if (stuck) {
        waiting_.push_back(urb);
    } else if ((urb.endpoint & 0x7F) == 0) {
        SetResult(urb, -EPIPE, 0);  // no control requests: stall
        completed_.push_back(urb);
    } else if ((urb.endpoint & kDirectionIn) == 0) {
        if (TryTake(urb)) {
            completed_.push_back(urb);
            FillWaiting();
        } else {
            waiting_.push_back(urb);  // the firmware does not take it: the host times out
        }
    } else if (!TryFill(urb)) {
        waiting_.push_back(urb);
    } else {
        completed_.push_back(urb);
    }
    umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbdevfsServer::Reap(UMockdevIoctlClient* client) {
    ++statistics_.reaps;
    const auto found = std::find_if(completed_.begin(), completed_.end(),
                                    [client](const Urb& u) { return u.client == client; });
    UMockdevIoctlData* slot =
        found == completed_.end()
            ? nullptr
            : Resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*));
    if (slot == nullptr) {
        ++statistics_.emptyReaps;
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return;
    }
    Urb urb = *found;
    completed_.erase(found);
    umockdev_ioctl_data_set_ptr(slot, 0, urb.urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(slot);
    Release(urb);
}

void UsbdevfsServer::Discard(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const gulong address = *reinterpret_cast<const gulong*>(arg->data);
    const auto found = std::find_if(waiting_.begin(), waiting_.end(), [&](const Urb& u) {
        return u.client == client && u.urb->client_addr == address;
    });
    if (found == waiting_.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    Urb urb = *found;
    waiting_.erase(found);
    SetResult(urb, -ENOENT, 0);
    completed_.push_back(urb);
    if ((urb.endpoint & kDirectionIn) != 0) {
        firmware_.HostGaveUp(urb.endpoint);
        FillWaiting();
    }
    umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbdevfsServer::Claim(UMockdevIoctlClient* client) {
    if (claimant_ != nullptr && claimant_ != client) {
        umockdev_ioctl_client_complete(client, -1, EBUSY);  // another handle holds it
        return;
    }
    if (claimant_ == nullptr) {
        claimant_ = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
    }
    umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbdevfsServer::ReleaseClaim(UMockdevIoctlClient* client) {
    if (claimant_ != client) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);  // not claimed by this handle
        return;
    }
    g_object_unref(claimant_);
    claimant_ = nullptr;
    umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbdevfsServer::FillWaiting() {
    // A transfer taken may let another one go on; until nothing moves.
    for (bool moved = true; moved;) {
        moved = false;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            const bool stuck = std::find(stuckPipes_.begin(), stuckPipes_.end(), it->endpoint) !=
                               stuckPipes_.end();
            const bool done =
                !stuck && ((it->endpoint & kDirectionIn) != 0 ? TryFill(*it) : TryTake(*it));
            if (done) {
                completed_.push_back(*it);
                it = waiting_.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
    }
}

bool UsbdevfsServer::TryTake(Urb& urb) {
    const std::span<const std::uint8_t> bytes =
        urb.buffer != nullptr
            ? std::span<const std::uint8_t>(urb.buffer->data, static_cast<std::size_t>(urb.length))
            : std::span<const std::uint8_t>();
    if (!firmware_.HostOut(urb.endpoint, bytes)) {
        return false;
    }
    SetResult(urb, 0, urb.length);
    return true;
}

bool UsbdevfsServer::TryFill(Urb& urb) {
    if (!firmware_.HasInData(urb.endpoint)) {
        return false;
    }
    const auto bytes = firmware_.HostIn(urb.endpoint, static_cast<std::size_t>(urb.length));
    if (!bytes) {
        return false;
    }
    if (urb.buffer != nullptr && !bytes->empty()) {
        std::vector<std::uint8_t> copy = *bytes;
        umockdev_ioctl_data_update(urb.buffer, 0, copy.data(), static_cast<gint>(copy.size()));
    }
    SetResult(urb, 0, static_cast<int>(bytes->size()));
    return true;
}

void UsbdevfsServer::SetResult(Urb& urb, int status, int actualLength) {
    Update(urb.urb, offsetof(usbdevfs_urb, status), status);
    Update(urb.urb, offsetof(usbdevfs_urb, actual_length), actualLength);
}

void UsbdevfsServer::ForgetClientsThatLeft() {
    if (claimant_ != nullptr && !umockdev_ioctl_client_get_connected(claimant_)) {
        g_object_unref(claimant_);  // the kernel releases what a closed handle held
        claimant_ = nullptr;
    }
    for (auto* queue : {&waiting_, &completed_}) {
        for (auto it = queue->begin(); it != queue->end();) {
            if (umockdev_ioctl_client_get_connected(it->client)) {
                ++it;
            } else {
                Release(*it);
                it = queue->erase(it);
            }
        }
    }
}

void UsbdevfsServer::Release(Urb& urb) {
    g_object_unref(urb.urb);
    g_object_unref(urb.client);
}

}  // namespace t9l53::emu
