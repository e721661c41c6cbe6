#include "emulated_adapter.h"

#include <umockdev.h>

#include <iostream>
#include <mutex>
#include <optional>

#include "adapter_firmware.h"
#include "camera_for_state.h"
#include "preload_socket_server.h"
#include "served_device.h"
#include "usb_description.h"
#include "usbdevfs_server.h"

namespace t9l53::emu {

struct EmulatedAdapter::Parts {
    std::mutex lock;
    std::optional<I2cBus> bus;
    std::optional<AdapterFirmware> firmware;
    std::optional<UsbdevfsServer> server;
    // Last, so it goes first: no ioctl reaches the parts above while they are destroyed.
    std::optional<ServedDevice> device;
};

std::unique_ptr<EmulatedAdapter> EmulatedAdapter::Start(const AdapterOptions& options,
                                                        std::string& error) {
    auto parts = std::make_unique<Parts>();
    std::optional<CameraModel> camera = CameraForState(options.stateDir, options.serial, error);
    if (!camera) {
        return nullptr;
    }
    parts->bus.emplace(options.bus, std::move(*camera));
    parts->firmware.emplace(*parts->bus, options.lateStatusCommand);
    parts->server.emplace(*parts->firmware, parts->lock, options.stuckPipes);
    ShortenPreloadYields();  // the thread that starts the adapter is the one that uses it

    ServedDevice& device = parts->device.emplace();
    if (options.noAdapter) {
        return std::unique_ptr<EmulatedAdapter>(new EmulatedAdapter(std::move(parts)));
    }
    if (!device.Add(AdapterDeviceRecord(), "cannot add the emulated adapter", error) ||
        !device.ServeOnSocket(
            kAdapterDeviceNode,
            [server = &*parts->server](std::uint64_t client, IoctlCall& call) {
                return server->Handle(client, call);
            },
            [server = &*parts->server](std::uint64_t client) { server->ClientGone(client); },
            "cannot serve the emulated adapter", error) ||
        (options.noAccess && !device.TakeAccessRights(error))) {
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
    const UsbStatistics usb = parts_->server->Statistics();
    return {usb.submittedUrbs, usb.reaps, usb.emptyReaps};
}

}  // namespace t9l53::emu
