#include "cable_signals.h"

#include <csignal>
#include <ctime>

namespace t9l53::emu {

static_assert(kUnplugSignal == SIGUSR1 && kReplugSignal == SIGUSR2);

namespace {

sigset_t CableSet() {
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, SIGUSR1);
    ::sigaddset(&set, SIGUSR2);
    return set;
}

// How often the listener looks whether it should stop.
constexpr long kStopCheckNs = 50'000'000;

}  // namespace

void CableSignals::Block() {
    const sigset_t set = CableSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CableSignals::CableSignals(std::function<void()> unplug, std::function<void()> replug)
    : thread_([this, unplug = std::move(unplug), replug = std::move(replug)] {
          const sigset_t set = CableSet();
          const timespec pause{0, kStopCheckNs};
          while (!stopping_) {
              const int signal = ::sigtimedwait(&set, nullptr, &pause);
              if (signal == SIGUSR1) {
                  unplug();
              } else if (signal == SIGUSR2) {
                  replug();
              }
          }
      }) {}

CableSignals::~CableSignals() {
    stopping_ = true;
    thread_.join();
}

}  // namespace t9l53::emu
