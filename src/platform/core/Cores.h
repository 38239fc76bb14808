#pragma once
// The processors this process may run on (taskset, a container's share),
// which can be far fewer than the machine has: work split across threads is
// split into this many parts, or it only takes turns.
#include <algorithm>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

namespace yr {

inline unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace yr
