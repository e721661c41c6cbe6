// Answers the usbdevfs ioctls that libusb makes on the emulated device node, as umockdev hands
// them over, by moving the URBs' bytes to and from the adapter firmware.
//
// Runs on umockdev's testbed thread. An OUT URB completes when the firmware takes it (at once,
// unless nobody announced its bytes); an IN URB completes as soon as the firmware has bytes for
// its pipe, which may be later (then an OUT URB of the same client fills it); an URB that is
// not taken or filled, or on a stuck pipe, never completes until libusb discards it (its
// time-out), and the firmware learns that the host gave up. Control URBs on endpoint 0 stall.
// One handle at a time may claim the interface; another handle's claim is busy (EBUSY), as
// the kernel answers, until the first releases it or closes.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "adapter_firmware.h"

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
    ~UsbdevfsServer();
    UsbdevfsServer(const UsbdevfsServer&) = delete;
    UsbdevfsServer& operator=(const UsbdevfsServer&) = delete;

    // Connects to the handler's "handle-ioctl" signal.
    void Attach(UMockdevIoctlBase* handler);
    UsbStatistics Statistics() const;

  private:
    struct Urb {
        UMockdevIoctlClient* client;  // owned reference
        UMockdevIoctlData* urb;       // owned reference
        UMockdevIoctlData* buffer;    // borrowed from `urb`; null for an empty buffer
        std::uint8_t endpoint;
        int length;
    };

    static gboolean OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
    void Handle(UMockdevIoctlClient* client);
    void Submit(UMockdevIoctlClient* client);
    void Reap(UMockdevIoctlClient* client);
    void Discard(UMockdevIoctlClient* client);
    void Claim(UMockdevIoctlClient* client);
    void ReleaseClaim(UMockdevIoctlClient* client);
    // Fills waiting IN URBs from what the firmware offers; true when one completed.
    void FillWaiting();
    bool TryFill(Urb& urb);
    // Hands an OUT URB's bytes to the firmware; true when it took them.
    bool TryTake(Urb& urb);
    void SetResult(Urb& urb, int status, int actualLength);
    void ForgetClientsThatLeft();
    static void Release(Urb& urb);

    AdapterFirmware& firmware_;
    std::mutex& lock_;
    std::vector<std::uint8_t> stuckPipes_;
    std::deque<Urb> waiting_;
    std::deque<Urb> completed_;
    UMockdevIoctlClient* claimant_ = nullptr;  // owned reference; the handle holding the claim
    UsbStatistics statistics_;
};

}  // namespace t9l53::emu
