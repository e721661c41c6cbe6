#include "cable.h"

#include <iostream>
#include <utility>

namespace t9l53::emu {

namespace {
constexpr std::chrono::milliseconds kNoWait{0};
}  // namespace

Cable::Cable(Ends ends, std::optional<std::chrono::milliseconds> replugAfter, bool plugged)
    : ends_(std::move(ends)),
      replugAfter_(replugAfter),
      present_(plugged),
      plugged_(plugged),
      thread_([this] { Run(); }) {}

Cable::~Cable() {
    {
        std::lock_guard guard(requestLock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Cable::Pull() {
    std::lock_guard guard(lock_);
    PullLocked();
}

void Cable::PullLocked() {
    plugged_ = false;
    if (present_) {
        ends_.pull();
        present_ = false;
    }
}

bool Cable::PullIfAskedLocked() {
    {
        std::lock_guard request(requestLock_);
        if (!std::exchange(pullAsked_, false)) {
            return false;
        }
    }
    PullLocked();
    return true;
}

bool Cable::PlugIn(std::string& error) {
    std::lock_guard guard(lock_);
    // A pull decided during a transaction comes first, or it would undo this plug-in later.
    PullIfAskedLocked();
    if (!present_) {
        present_ = ends_.plugIn(error);
    }
    plugged_ = present_;
    return present_;
}

void Cable::PullSoon() {
    plugged_ = false;
    {
        std::lock_guard guard(requestLock_);
        pullAsked_ = true;
    }
    wake_.notify_all();
}

bool Cable::Plugged() const {
    return plugged_;
}

void Cable::Run() {
    bool replugPending = false;
    std::chrono::steady_clock::time_point replugAt;
    std::unique_lock request(requestLock_);
    for (;;) {
        const auto asked = [this] { return stopping_ || pullAsked_; };
        if (replugPending) {
            wake_.wait_until(request, replugAt, asked);
        } else {
            wake_.wait(request, asked);
        }
        if (stopping_) {
            return;
        }
        request.unlock();
        {
            // The request is taken under the cable's lock, so a PlugIn() meets it either still
            // asked (and pulls first) or already carried out.
            std::unique_lock guard(lock_);
            if (PullIfAskedLocked()) {
                replugPending = replugAfter_.has_value();
                replugAt = std::chrono::steady_clock::now() + replugAfter_.value_or(kNoWait);
            } else if (replugPending && std::chrono::steady_clock::now() >= replugAt) {
                replugPending = false;
                guard.unlock();
                if (std::string error; !PlugIn(error)) {
                    std::cerr << "t9l53-emulate: cannot plug the device in again: " << error
                              << '\n';
                }
            }
        }
        request.lock();
    }
}

}  // namespace t9l53::emu
