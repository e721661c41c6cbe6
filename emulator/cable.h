// The cable of an emulated device: pulled and plugged in again by a test, by a signal or at a
// transaction. A pull decided while a transaction is served is carried out on a thread of its
// own, so the serving thread never waits for the testbed; a replug after a pause too.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace t9l53::emu {

// When the cable comes out by itself, and whether it goes back in.
struct CableOptions {
    // The transaction (counted from 1, every transaction on the camera's bus) that the pull
    // cuts: it never reaches the bus, and the host's handles fail from then on.
    std::optional<std::uint64_t> unplugAt;
    // The device comes back this long after that pull; none: it stays out.
    std::optional<std::chrono::milliseconds> replugAfter;
};

class Cable {
  public:
    struct Ends {
        // Takes the device's node and sysfs entry away (the handles already know it is gone).
        std::function<void()> pull;
        // Brings the device back; false with the reason in the argument.
        std::function<bool(std::string&)> plugIn;
    };

    Cable(Ends ends, std::optional<std::chrono::milliseconds> replugAfter, bool plugged = true);
    // Stops the thread; a replug still waiting for its moment is dropped.
    ~Cable();
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Each returns when done; a pull of a pulled cable, or a replug of a plugged one, does
    // nothing.
    void Pull();
    bool PlugIn(std::string& error);
    // From any thread, at once: the pull (and the replug after the pause) happen on the
    // cable's thread.
    void PullSoon();
    bool Plugged() const;

  private:
    void Run();
    // The caller holds `lock_`.
    void PullLocked();
    bool PullIfAskedLocked();

    Ends ends_;
    std::optional<std::chrono::milliseconds> replugAfter_;
    // One change of the cable at a time. A plug-in takes the device's own lock under it, so a
    // serving thread (which holds that lock) only ever takes `requestLock_`, which is always
    // taken last.
    mutable std::mutex lock_;
    bool present_;  // the node is there
    // What Plugged() says: false from the moment a pull is decided, before the node goes.
    std::atomic<bool> plugged_;
    std::mutex requestLock_;
    std::condition_variable wake_;
    bool pullAsked_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace t9l53::emu
