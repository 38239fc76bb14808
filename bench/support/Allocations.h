#pragma once
// Heap allocations made by the calling thread, counted by the benchmark
// binary's own malloc (Allocations.cpp), so the libraries' count as well as
// the game's. Worker threads (file loads, clip generation) count on their
// own threads, so a frame's figure is the frame's own work.
#include <cstdint>

namespace yr::bench {

uint64_t allocationsOnThisThread();

// Allocations between construction and `count()`.
class AllocationWatch {
public:
    AllocationWatch() : start_(allocationsOnThisThread()) {}
    uint64_t count() const { return allocationsOnThisThread() - start_; }

private:
    uint64_t start_;
};

}  // namespace yr::bench
