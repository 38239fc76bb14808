// Replaces the global allocation functions of the benchmark binary to count
// what each thread allocates. Every form is replaced so that each new meets
// its own delete.
#include "Allocations.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
// Each replaced operator new passes through one of two helpers, which add one to this thread's
// counter and then take memory from the C heap. The deletes only free, so the figure is a running
// total of requests, not of live blocks, and a caller measures a stretch of work by subtracting
// two readings. Being per thread, the counter needs no lock or atomic.
thread_local uint64_t tAllocations = 0;

// Counts before trying, so a failed request counts too. Size 0 becomes 1 because malloc(0) may
// return null, which would be taken for failure here.
void* allocate(std::size_t size) {
    ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++tAllocations;
    // posix_memalign rejects alignments that are not a multiple of the pointer size: with 8-byte
    // pointers, a request for 4 is raised to 8, while 64 stays 64.
    const std::size_t a = std::max(std::size_t(align), sizeof(void*));
    void* p = nullptr;
    if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace yr::bench {
uint64_t allocationsOnThisThread() { return tAllocations; }
}  // namespace yr::bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The helper reports failure by throwing; an exception leaving this noexcept function would
    // end the program, so it becomes null.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

// Memory from malloc and posix_memalign alike is released by free, so the size and alignment
// arguments of the forms below can be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
