#include "emulated_adapter.h"

#include <umockdev.h>

#include <iostream>
#include <mutex>
#include <optional>

#include "adapter_firmware.h"
#include "camera_for_state.h"
#include "usb_description.h"
#include "usbdevfs_server.h"

namespace t9l53::emu {

struct EmulatedAdapter::Parts {
    std::mutex lock;
    std::optional<I2cBus> bus;
    std::optional<AdapterFirmware> firmware;
    std::optional<UsbdevfsServer> server;
    UMockdevTestbed* testbed = nullptr;
    UMockdevIoctlBase* handler = nullptr;

    ~Parts() {
        if (testbed != nullptr) {
            if (handler != nullptr) {
                umockdev_testbed_detach_ioctl(testbed, kAdapterDeviceNode, nullptr);
            }
            g_object_unref(testbed);
        }
        if (handler != nullptr) {
            g_object_unref(handler);
        }
    }
};

namespace {

bool Failed(GError* gerror, std::string& error, const char* what) {
    if (gerror == nullptr) {
        return false;
    }
    error = std::string(what) + ": " + gerror->message;
    g_error_free(gerror);
    return true;
}

}  // namespace

std::unique_ptr<EmulatedAdapter> EmulatedAdapter::Start(const AdapterOptions& options,
                                                        std::string& error) {
    auto parts = std::make_unique<Parts>();
    std::optional<CameraModel> camera = CameraForState(options.stateDir, error);
    if (!camera) {
        return nullptr;
    }
    parts->bus.emplace(options.bus, std::move(*camera));
    parts->firmware.emplace(*parts->bus, options.lateStatusCommand);
    parts->server.emplace(*parts->firmware, parts->lock, options.stuckPipes);

    parts->testbed = umockdev_testbed_new();
    if (options.noAdapter) {
        return std::unique_ptr<EmulatedAdapter>(new EmulatedAdapter(std::move(parts)));
    }
    GError* gerror = nullptr;
    umockdev_testbed_add_from_string(parts->testbed, AdapterDeviceRecord().c_str(), &gerror);
    if (Failed(gerror, error, "cannot add the emulated adapter")) {
        return nullptr;
    }
    parts->handler = umockdev_ioctl_base_new();
    parts->server->Attach(parts->handler);
    umockdev_testbed_attach_ioctl(parts->testbed, kAdapterDeviceNode, parts->handler, &gerror);
    if (Failed(gerror, error, "cannot serve the emulated adapter")) {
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
