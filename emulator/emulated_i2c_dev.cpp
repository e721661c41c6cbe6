#include "emulated_i2c_dev.h"

#include <umockdev.h>

#include <mutex>
#include <optional>

#include "camera_for_state.h"
#include "i2cdev_description.h"
#include "i2cdev_server.h"
#include "served_device.h"

namespace t9l53::emu {

struct EmulatedI2cDev::Parts {
    std::mutex lock;
    std::string node;
    std::optional<I2cBus> bus;
    std::optional<I2cDevServer> server;
    std::string record;
    bool noAccess = false;
    // Last but one, so it goes first: no ioctl reaches the parts above while they go.
    std::optional<ServedDevice> device;
    // Last: its thread changes nothing while the rest goes.
    std::optional<Cable> cable;

    void Pull() {
        std::lock_guard guard(lock);
        device->Remove();
    }
    bool PlugIn(std::string& error) {
        if (!device->AddAgain(record, "cannot add the emulated I2C bus", error) ||
            (noAccess && !device->TakeAccessRights(error))) {
            return false;
        }
        std::lock_guard guard(lock);
        server->PlugInLocked();
        return true;
    }
};

std::unique_ptr<EmulatedI2cDev> EmulatedI2cDev::Start(const I2cDevOptions& options,
                                                      std::string& error,
                                                      const EmulatedI2cDev* beside) {
    auto parts = std::make_unique<Parts>();
    std::optional<CameraModel> camera = CameraForState(options.stateDir, options.serial, error);
    if (!camera) {
        return nullptr;
    }
    parts->node = I2cDevNode(options.busNumber);
    parts->record = I2cDevDeviceRecord(options.busNumber);
    parts->noAccess = options.noAccess;
    BusOptions bus = options.bus;
    if (options.cable.unplugAt) {
        // On umockdev's thread, which holds the lock: the node goes with the open files, as the
        // kernel does; the replug after the pause comes from the cable's thread.
        bus.beforeTransaction = [at = *options.cable.unplugAt,
                                 parts = parts.get()](std::uint64_t number) {
            if (number != at) {
                return true;
            }
            parts->server->UnplugLocked();
            parts->device->Remove();
            parts->cable->PullSoon();
            return false;
        };
    }
    parts->bus.emplace(bus, std::move(*camera));
    parts->server.emplace(*parts->bus, parts->lock, options.plainI2c);

    ServedDevice& device =
        parts->device.emplace(beside != nullptr ? beside->parts_->device->Testbed() : nullptr);
    if (!device.Add(parts->record, "cannot add the emulated I2C bus", error) ||
        !device.Serve(
            parts->node, [&](UMockdevIoctlBase* handler) { parts->server->Attach(handler); },
            "cannot serve the emulated I2C bus", error)) {
        return nullptr;
    }
    if (options.noAccess && !device.TakeAccessRights(error)) {
        return nullptr;
    }
    Parts* running = parts.get();
    parts->cable.emplace(
        Cable::Ends{[running] { running->Pull(); },
                    [running](std::string& reason) { return running->PlugIn(reason); }},
        options.cable.replugAfter);
    return std::unique_ptr<EmulatedI2cDev>(new EmulatedI2cDev(std::move(parts)));
}

EmulatedI2cDev::EmulatedI2cDev(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

EmulatedI2cDev::~EmulatedI2cDev() = default;

void EmulatedI2cDev::WithBus(const std::function<void(I2cBus&)>& action) {
    std::lock_guard guard(parts_->lock);
    action(*parts_->bus);
}

std::uint8_t EmulatedI2cDev::CameraRegister(std::uint8_t number) {
    std::lock_guard guard(parts_->lock);
    return parts_->bus->Camera().Register(number);
}

const std::string& EmulatedI2cDev::Node() const {
    return parts_->node;
}

}  // namespace t9l53::emu

namespace t9l53::emu {

void EmulatedI2cDev::Unplug() {
    {
        std::lock_guard guard(parts_->lock);
        parts_->server->UnplugLocked();
    }
    parts_->cable->Pull();
}

bool EmulatedI2cDev::Replug(std::string& error) {
    return parts_->cable->PlugIn(error);
}

bool EmulatedI2cDev::Plugged() const {
    return parts_->cable->Plugged();
}

}  // namespace t9l53::emu
