// Answers the usbdevfs ioctls that libusb makes on the emulated device node, as umockdev's
// preload forwards them (preload_socket_server.h), by moving the URBs' bytes to and from the
// adapter firmware.
//
// Runs on the socket server's thread. An OUT URB completes when the firmware takes it (at once,
// unless nobody announced its bytes); an IN URB completes as soon as the firmware has bytes for
// its pipe, which may be later (then an OUT URB of the same client fills it); an URB that is
// not taken or filled, or on a stuck pipe, never completes until libusb discards it (its
// time-out), and the firmware learns that the host gave up. Control URBs on endpoint 0 stall.
// As the kernel does, a completed URB's status, length and IN bytes reach the caller's memory
// when it is reaped. One handle at a time may claim the interface; another handle's claim is
// busy (EBUSY), as the kernel answers, until the first releases it or closes.
//
// Unplugged, the device is gone for every handle: the URBs still under way complete with
// -ESHUTDOWN and can be reaped; after them every call fails with ENODEV, as on Linux.
#pragma once

#include <linux/usbdevice_fs.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "adapter_firmware.h"
#include "preload_socket_server.h"

namespace t9l53::emu {

struct UsbStatistics {
    std::uint64_t submittedUrbs = 0;
    std::uint64_t reaps = 0;       // reap calls, with or without a completed URB
    std::uint64_t emptyReaps = 0;  // of them, those that found nothing
};

class UsbdevfsServer {
  public:
    UsbdevfsServer(AdapterFirmware& firmware, std::mutex& lock,
                   std::vector<std::uint8_t> stuckPipes);
    UsbdevfsServer(const UsbdevfsServer&) = delete;
    UsbdevfsServer& operator=(const UsbdevfsServer&) = delete;

    // One ioctl of `client` (one open handle of the node).
    IoctlResult Handle(std::uint64_t client, IoctlCall& call);
    // The handle was closed: the kernel releases its claim and forgets its URBs.
    void ClientGone(std::uint64_t client);
    UsbStatistics Statistics() const;
    // The cable was pulled. The caller holds the lock.
    void UnplugLocked();

  private:
    // What reaping an URB writes into it: its status and actual length and, as submitted, the
    // fields between them, so that the client takes them in one message.
    static constexpr std::size_t kResultFirst = offsetof(usbdevfs_urb, status);
    static constexpr std::size_t kResultEnd =
        offsetof(usbdevfs_urb, actual_length) + sizeof(usbdevfs_urb::actual_length);

    struct Urb {
        std::uint64_t client;
        unsigned long address;  // the usbdevfs_urb in the client's memory
        unsigned long buffer;   // its buffer there
        std::uint8_t endpoint;
        int length;
        std::vector<std::uint8_t> bytes;  // OUT: the bytes sent; IN: the bytes received
        int status = 0;
        int actualLength = 0;
        // The URB's memory from its status to its actual length, as the client submitted it.
        std::array<std::uint8_t, kResultEnd - kResultFirst> result{};
    };

    IoctlResult Submit(std::uint64_t client, IoctlCall& call);
    IoctlResult Reap(std::uint64_t client, IoctlCall& call);
    IoctlResult Discard(std::uint64_t client, IoctlCall& call);
    IoctlResult Claim(std::uint64_t client);
    IoctlResult ReleaseClaim(std::uint64_t client);
    bool Stuck(std::uint8_t endpoint) const;
    // Completes the waiting URBs that can now go on.
    void FillWaiting();
    bool TryFill(Urb& urb);
    // Hands an OUT URB's bytes to the firmware; true when it took them.
    bool TryTake(Urb& urb);

    AdapterFirmware& firmware_;
    std::mutex& lock_;
    std::vector<std::uint8_t> stuckPipes_;
    std::deque<Urb> waiting_;
    std::deque<Urb> completed_;
    std::optional<std::uint64_t> claimant_;  // the handle holding the claim
    UsbStatistics statistics_;
    bool unplugged_ = false;
};

}  // namespace t9l53::emu
