#include "emulated_i2c_dev.h"

#include <sys/stat.h>
#include <umockdev.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "camera_for_state.h"
#include "i2cdev_description.h"
#include "i2cdev_server.h"

namespace t9l53::emu {

struct EmulatedI2cDev::Parts {
    std::mutex lock;
    std::string node;
    std::optional<I2cBus> bus;
    std::optional<I2cDevServer> server;
    UMockdevTestbed* testbed = nullptr;
    UMockdevIoctlBase* handler = nullptr;

    ~Parts() {
        if (testbed != nullptr) {
            if (handler != nullptr) {
                umockdev_testbed_detach_ioctl(testbed, node.c_str(), nullptr);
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

std::unique_ptr<EmulatedI2cDev> EmulatedI2cDev::Start(const I2cDevOptions& options,
                                                      std::string& error) {
    auto parts = std::make_unique<Parts>();
    std::optional<CameraModel> camera = CameraForState(options.stateDir, error);
    if (!camera) {
        return nullptr;
    }
    parts->node = I2cDevNode(options.busNumber);
    parts->bus.emplace(options.bus, std::move(*camera));
    parts->server.emplace(*parts->bus, parts->lock, options.plainI2c);

    parts->testbed = umockdev_testbed_new();
    GError* gerror = nullptr;
    umockdev_testbed_add_from_string(parts->testbed, I2cDevDeviceRecord(options.busNumber).c_str(),
                                     &gerror);
    if (Failed(gerror, error, "cannot add the emulated I2C bus")) {
        return nullptr;
    }
    parts->handler = umockdev_ioctl_base_new();
    parts->server->Attach(parts->handler);
    umockdev_testbed_attach_ioctl(parts->testbed, parts->node.c_str(), parts->handler, &gerror);
    if (Failed(gerror, error, "cannot serve the emulated I2C bus")) {
        return nullptr;
    }
    if (options.noAccess) {
        gchar* root = umockdev_testbed_get_root_dir(parts->testbed);
        const std::string file = root + parts->node;
        g_free(root);
        if (::chmod(file.c_str(), 0) != 0) {
            error = "cannot take the access rights of " + file + ": " + std::strerror(errno);
            return nullptr;
        }
    }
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
