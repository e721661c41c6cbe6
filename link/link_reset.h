// Returns the whole link to its state at program start: default settings, nothing loaded
// into the link's state, no adapter open. For tests and benchmarks that run the connection
// step more than once in one process.
#pragma once

namespace t9l53 {

void ResetLink();

}  // namespace t9l53
