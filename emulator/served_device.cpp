#include "served_device.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace t9l53::emu {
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

ServedDevice::ServedDevice(UMockdevTestbed* shared)
    : testbed_(shared != nullptr ? UMOCKDEV_TESTBED(g_object_ref(shared))
                                 : umockdev_testbed_new()) {}

ServedDevice::~ServedDevice() {
    socketServer_.reset();
    if (handler_ != nullptr) {
        umockdev_testbed_detach_ioctl(testbed_, node_.c_str(), nullptr);
        g_object_unref(handler_);
    }
    g_object_unref(testbed_);
}

bool ServedDevice::Add(const std::string& record, const char* what, std::string& error) {
    GError* gerror = nullptr;
    umockdev_testbed_add_from_string(testbed_, record.c_str(), &gerror);
    return !Failed(gerror, error, what);
}

bool ServedDevice::Serve(const std::string& node,
                         const std::function<void(UMockdevIoctlBase*)>& connect, const char* what,
                         std::string& error) {
    node_ = node;
    handler_ = umockdev_ioctl_base_new();
    connect(handler_);
    GError* gerror = nullptr;
    umockdev_testbed_attach_ioctl(testbed_, node_.c_str(), handler_, &gerror);
    return !Failed(gerror, error, what);
}

bool ServedDevice::ServeOnSocket(const std::string& node, PreloadSocketServer::Handler handler,
                                 PreloadSocketServer::GoneHandler gone, const char* what,
                                 std::string& error) {
    node_ = node;
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    // Where umockdev's preload looks for the node's ioctl socket.
    const std::string socketPath = std::string(root) + "/ioctl" + node_;
    g_free(root);
    std::string reason;
    socketServer_ =
        PreloadSocketServer::Start(socketPath, std::move(handler), std::move(gone), reason);
    if (!socketServer_) {
        error = std::string(what) + ": " + reason;
        return false;
    }
    return true;
}

bool ServedDevice::TakeAccessRights(std::string& error) {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    const std::string file = root + node_;
    g_free(root);
    if (::chmod(file.c_str(), 0) != 0) {
        error = "cannot take the access rights of " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace t9l53::emu
