#include "stop_signals.h"

#include <csignal>
#include <mutex>

namespace t9l53 {
namespace {

constexpr int kSignalExitBase = 128;

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteSignal(int signal) {
    caught = signal;
}

using Handler = void (*)(int);

// Several threads of one program (a script's cameras) may run sequences at once: the handlers
// are put in by the first and back by the last, so that none restores another's catcher.
std::mutex installLock;
int installed = 0;
Handler previousInterrupt = SIG_DFL;
Handler previousTerminate = SIG_DFL;

// A signal the program was started to ignore (a background job's Ctrl-C) stays ignored.
Handler Catch(int signal) {
    const Handler previous = std::signal(signal, NoteSignal);
    if (previous == SIG_IGN) {
        std::signal(signal, SIG_IGN);
    }
    return previous;
}

}  // namespace

StopSignals::StopSignals() {
    const std::lock_guard guard(installLock);
    if (installed++ == 0) {
        caught = 0;
        previousInterrupt = Catch(SIGINT);
        previousTerminate = Catch(SIGTERM);
    }
}

StopSignals::~StopSignals() {
    const std::lock_guard guard(installLock);
    if (--installed == 0) {
        std::signal(SIGINT, previousInterrupt);
        std::signal(SIGTERM, previousTerminate);
    }
}

int StopSignals::Caught() {
    return caught;
}

int StopSignals::ExitStatusFor(int signal) {
    return kSignalExitBase + signal;
}

}  // namespace t9l53
