// The interpreter runs on a thread with a host stack of its own, so that the deepest nesting
// the Workspace's machine stack allows (CLEAR ,,n with n near 64 KB) ends in "Out of memory"
// whatever stack limit (ulimit -s) the user's shell gives the main thread.
#pragma once
#include <cstddef>
#include <functional>

namespace tarvic {

// Far above what the deepest Workspace stack needs (docs/performance.md has the measure); only
// the pages touched are ever made real.
inline constexpr size_t kInterpreterStackBytes = size_t{256} << 20;

// Runs `body` on a thread with a stack of `bytes` and returns its result. The termination
// signals go to that thread, so that they interrupt its waits. Where no such thread can be
// made, `body` runs on the calling thread.
int run_on_large_stack(size_t bytes, const std::function<int()>& body);

}  // namespace tarvic
