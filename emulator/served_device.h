// One device of a umockdev testbed whose node is answered by an ioctl handler of ours: what the
// emulated USB adapter and the emulated I2C bus both need from umockdev. A process sees one
// testbed only (it sets UMOCKDEV_DIR), so several devices at once share the first one's.
#pragma once

#include <umockdev.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "preload_socket_server.h"

namespace t9l53::emu {

class ServedDevice {
  public:
    // A device on a new testbed, or on `shared` (kept alive while this device lives).
    explicit ServedDevice(UMockdevTestbed* shared = nullptr);
    ServedDevice(const ServedDevice&) = delete;
    ServedDevice& operator=(const ServedDevice&) = delete;
    // Detaches the handler (stops the socket server) before the testbed goes, so no ioctl reaches a
    // server being destroyed.
    ~ServedDevice();

    // Adds the device from a umockdev record; false with `error` ("`what`: reason") on failure.
    bool Add(const std::string& record, const char* what, std::string& error);
    // Answers the ioctls on `node` through a new handler that `connect` wires to a server.
    bool Serve(const std::string& node, const std::function<void(UMockdevIoctlBase*)>& connect,
               const char* what, std::string& error);
    // Answers the ioctls on `node` through a socket server of ours (preload_socket_server.h).
    bool ServeOnSocket(const std::string& node, PreloadSocketServer::Handler handler,
                       PreloadSocketServer::GoneHandler gone, const char* what, std::string& error);
    // Takes the device out as the kernel does when it is unplugged: a "remove" uevent, then its
    // sysfs entry and node go. The handler stays: handles opened before keep reaching it. A
    // device already taken out stays out.
    void Remove();
    // Adds the device removed last again under the same node (umockdev cannot make a node
    // twice: the node it made first comes back).
    bool AddAgain(const std::string& record, const char* what, std::string& error);
    // Takes every access right from the served node (mode 0000): refused to every user who
    // lacks the privilege to override file permissions, as a node the udev rule never reached.
    bool TakeAccessRights(std::string& error);

    UMockdevTestbed* Testbed() const { return testbed_; }

  private:
    std::string RootDir() const;

    UMockdevTestbed* testbed_ = nullptr;
    UMockdevIoctlBase* handler_ = nullptr;
    std::unique_ptr<PreloadSocketServer> socketServer_;
    std::string node_;
    std::string sysPath_;     // of the device added last
    std::string nodeTarget_;  // what the removed node linked to (umockdev's pty)
    std::map<std::string, std::string> removedNumbers_;  // umockdev's dev/.node entries
    bool present_ = false;
};

}  // namespace t9l53::emu
