#include "emulated_adapter.h"

#include <umockdev.h>

#include <mutex>
#include <optional>

#include "adapter_firmware.h"
#include "camera_for_state.h"
#include "preload_socket_server.h"
#include "served_device.h"
#include "usb_description.h"
#include "usbdevfs_server.h"

namespace t9l53::emu {

namespace {

// One plug-in of the adapter: its firmware and node. A pulled one stays until the end, so that
// the handles opened on it keep getting their ENODEV instead of a closed socket.
struct Plug {
    Plug(I2cBus& bus, std::mutex& lock, const AdapterOptions& options, unsigned number)
        : deviceNumber(number),
          firmware(bus, options.lateStatusCommand),
          server(firmware, lock, options.stuckPipes) {}
    unsigned deviceNumber;
    AdapterFirmware firmware;
    UsbdevfsServer server;
    // Last, so it goes first: no ioctl reaches the parts above while they are destroyed.
    std::optional<ServedDevice> device;
};

}  // namespace

struct EmulatedAdapter::Parts {
    std::mutex lock;
    AdapterOptions options;
    std::optional<I2cBus> bus;
    // The testbed alone, made even when no adapter is present, so that the program sees an
    // empty bus rather than the machine's.
    std::optional<ServedDevice> testbed;
    std::vector<std::unique_ptr<Plug>> plugs;  // every plug-in so far; the last is the current
    // Last, so it goes first: its thread changes nothing while the parts above go.
    std::optional<Cable> cable;

    bool PlugIn(std::string& error);
    void Pull();
};

bool EmulatedAdapter::Parts::PlugIn(std::string& error) {
    std::unique_lock guard(lock);
    const unsigned number =
        plugs.empty() ? kFirstAdapterDeviceNumber : plugs.back()->deviceNumber + 1;
    auto plug = std::make_unique<Plug>(*bus, lock, options, number);
    guard.unlock();
    ServedDevice& device = plug->device.emplace(testbed->Testbed());
    UsbdevfsServer* server = &plug->server;
    if (!device.Add(AdapterDeviceRecord(number), "cannot add the emulated adapter", error) ||
        !device.ServeOnSocket(
            AdapterDeviceNode(number),
            [server](std::uint64_t client, IoctlCall& call) {
                return server->Handle(client, call);
            },
            [server](std::uint64_t client) { server->ClientGone(client); },
            "cannot serve the emulated adapter", error) ||
        (options.noAccess && !device.TakeAccessRights(error))) {
        return false;
    }
    guard.lock();
    plugs.push_back(std::move(plug));
    return true;
}

void EmulatedAdapter::Parts::Pull() {
    std::lock_guard guard(lock);
    if (!plugs.empty()) {
        plugs.back()->device->Remove();
    }
}

std::unique_ptr<EmulatedAdapter> EmulatedAdapter::Start(const AdapterOptions& options,
                                                        std::string& error) {
    auto parts = std::make_unique<Parts>();
    std::optional<CameraModel> camera = CameraForState(options.stateDir, options.serial, error);
    if (!camera) {
        return nullptr;
    }
    parts->options = options;
    BusOptions bus = options.bus;
    if (options.cable.unplugAt) {
        // Runs on the serving thread, which holds the lock; the replug after the pause comes
        // from the cable's thread.
        bus.beforeTransaction = [at = *options.cable.unplugAt,
                                 parts = parts.get()](std::uint64_t number) {
            if (number != at || parts->plugs.empty()) {
                return true;
            }
            // As the kernel does, the node goes with the handles, before anyone can open it again.
            parts->plugs.back()->server.UnplugLocked();
            parts->plugs.back()->device->Remove();
            parts->cable->PullSoon();
            return false;
        };
    }
    parts->bus.emplace(bus, std::move(*camera));
    ShortenPreloadYields();  // the thread that starts the adapter is the one that uses it

    parts->testbed.emplace();
    Parts* running = parts.get();
    parts->cable.emplace(
        Cable::Ends{[running] { running->Pull(); },
                    [running](std::string& reason) { return running->PlugIn(reason); }},
        options.cable.replugAfter, !options.noAdapter);
    if (!options.noAdapter && !parts->PlugIn(error)) {
        return nullptr;
    }
    return std::unique_ptr<EmulatedAdapter>(new EmulatedAdapter(std::move(parts)));
}

EmulatedAdapter::EmulatedAdapter(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

EmulatedAdapter::~EmulatedAdapter() = default;

void EmulatedAdapter::WithBus(const std::function<void(I2cBus&)>& action) {
    std::lock_guard guard(parts_->lock);
    action(*parts_->bus);
}

std::uint8_t EmulatedAdapter::CameraRegister(std::uint8_t number) {
    std::lock_guard guard(parts_->lock);
    return parts_->bus->Camera().Register(number);
}

AdapterStatistics EmulatedAdapter::Statistics() const {
    std::vector<const UsbdevfsServer*> servers;
    {
        std::lock_guard guard(parts_->lock);
        for (const auto& plug : parts_->plugs) {
            servers.push_back(&plug->server);
        }
    }
    AdapterStatistics total;
    for (const UsbdevfsServer* server : servers) {
        const UsbStatistics usb = server->Statistics();
        total.submittedUrbs += usb.submittedUrbs;
        total.reaps += usb.reaps;
        total.emptyReaps += usb.emptyReaps;
    }
    return total;
}

void EmulatedAdapter::Unplug() {
    {
        std::lock_guard guard(parts_->lock);
        if (!parts_->plugs.empty()) {
            parts_->plugs.back()->server.UnplugLocked();
        }
    }
    parts_->cable->Pull();
}

bool EmulatedAdapter::Replug(std::string& error) {
    return parts_->cable->PlugIn(error);
}

bool EmulatedAdapter::Plugged() const {
    return parts_->cable->Plugged();
}

std::string EmulatedAdapter::DeviceNode() const {
    std::lock_guard guard(parts_->lock);
    return parts_->plugs.empty() ? std::string()
                                 : AdapterDeviceNode(parts_->plugs.back()->deviceNumber);
}

}  // namespace t9l53::emu
