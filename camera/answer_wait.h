// Waiting for a camera just plugged in or powered up: the adapter may not be listed yet and the
// camera may not answer for a few seconds. Both front ends (t9l53ctl --wait-for-camera and the
// Python module's wait=) try the same way.
#pragma once

#include <functional>

namespace t9l53 {

// The pause between two tries, in real time: the camera powers up on its own clock, whatever
// the camera's other pauses are scaled to.
inline constexpr unsigned kCameraWaitPollMs = 200;

// Calls `tryOnce` until it returns true (the camera answered, or it failed in a way no wait
// mends) or `seconds` have passed; `beforeNextTry` runs before each pause (closing what the
// failed try opened). At least one try; the last try is the one that ends it. Returns whether
// the last try returned true.
bool RepeatUntilDone(double seconds, const std::function<bool()>& tryOnce,
                     const std::function<void()>& beforeNextTry);

}  // namespace t9l53
