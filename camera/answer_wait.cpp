#include "answer_wait.h"

#include <chrono>
#include <thread>

namespace t9l53 {

bool RepeatUntilDone(double seconds, const std::function<bool()>& tryOnce,
                     const std::function<void()>& beforeNextTry) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(seconds));
    for (;;) {
        if (tryOnce()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        beforeNextTry();
        std::this_thread::sleep_for(std::chrono::milliseconds(kCameraWaitPollMs));
    }
}

}  // namespace t9l53
