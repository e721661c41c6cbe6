#include "served_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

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

// umockdev's record of the nodes' device numbers: name -> "major:minor".
std::map<std::string, std::string> NodeNumbers(const std::string& root) {
    std::map<std::string, std::string> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/dev/.node", error)) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (!unreadable) {
            numbers.emplace(entry.path().filename().string(), target.string());
        }
    }
    return numbers;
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

std::string ServedDevice::RootDir() const {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::string dir = root;
    g_free(root);
    return dir;
}

bool ServedDevice::Add(const std::string& record, const char* what, std::string& error) {
    GError* gerror = nullptr;
    umockdev_testbed_add_from_string(testbed_, record.c_str(), &gerror);
    if (Failed(gerror, error, what)) {
        return false;
    }
    // The record's first line, "P: /devices/...", names its sysfs entry.
    sysPath_ = "/sys" + record.substr(3, record.find('\n') - 3);
    present_ = true;
    return true;
}

void ServedDevice::Remove() {
    if (!std::exchange(present_, false)) {
        return;
    }
    // umockdev names the device to its listeners through libudev, which finds the testbed's
    // sysfs only under the preload: in t9l53-emulate itself it could only complain. Programs
    // there find the device gone when they next look.
    if (const char* preload = std::getenv("LD_PRELOAD");
        preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr) {
        umockdev_testbed_uevent(testbed_, sysPath_.c_str(), "remove");
    }
    const std::string rootDir = RootDir();
    // umockdev keeps each node's device number in dev/.node, which the removal takes with it.
    const std::map<std::string, std::string> numbersBefore = NodeNumbers(rootDir);
    umockdev_testbed_remove_device(testbed_, sysPath_.c_str());
    removedNumbers_.clear();
    const std::map<std::string, std::string> numbersAfter = NodeNumbers(rootDir);
    for (const auto& [name, number] : numbersBefore) {
        if (!numbersAfter.contains(name)) {
            removedNumbers_.emplace(name, number);
        }
    }
    // umockdev leaves the node; the kernel's devtmpfs does not.
    const std::string file = rootDir + node_;
    std::error_code ignored;
    nodeTarget_ = std::filesystem::is_symlink(file, ignored)
                      ? std::filesystem::read_symlink(file, ignored).string()
                      : std::string();
    ::unlink(file.c_str());
}

bool ServedDevice::AddAgain(const std::string& record, const char* what, std::string& error) {
    // Without its "N:" line umockdev leaves the node to us.
    std::string withoutNode;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("N: ")) {
            withoutNode += line + '\n';
        }
    }
    if (!Add(withoutNode, what, error)) {
        return false;
    }
    const std::string root = RootDir();
    const std::string file = root + node_;
    const int made = nodeTarget_.empty()
                         ? ::close(::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644))
                         : ::symlink(nodeTarget_.c_str(), file.c_str());
    if (made != 0) {
        error = std::string(what) + ": cannot make " + file + ": " + std::strerror(errno);
        return false;
    }
    for (const auto& [name, number] : removedNumbers_) {
        const std::string link = root + "/dev/.node/" + name;
        if (::symlink(number.c_str(), link.c_str()) != 0 && errno != EEXIST) {
            error = std::string(what) + ": cannot make " + link + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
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
    // Where umockdev's preload looks for the node's ioctl socket.
    const std::string socketPath = RootDir() + "/ioctl" + node_;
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
    const std::string file = RootDir() + node_;
    if (::chmod(file.c_str(), 0) != 0) {
        error = "cannot take the access rights of " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace t9l53::emu
