// SIGUSR1 and SIGUSR2 to t9l53-emulate: the cable pulled and plugged back in at a moment a test
// or a trainer chooses. The signals are taken by a thread of their own, never by a handler, so
// the pull runs as any other code.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace t9l53::emu {

inline constexpr int kUnplugSignal = 10;  // SIGUSR1 on Linux
inline constexpr int kReplugSignal = 12;  // SIGUSR2

class CableSignals {
  public:
    // Blocks both signals in the calling thread; call it before any other thread starts, so
    // that every thread inherits the block and only the listener takes them.
    static void Block();

    CableSignals(std::function<void()> unplug, std::function<void()> replug);
    ~CableSignals();
    CableSignals(const CableSignals&) = delete;
    CableSignals& operator=(const CableSignals&) = delete;

  private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace t9l53::emu
