// Replaces the C allocation functions of the benchmark binary to count what
// each thread allocates. Replacing malloc itself, not only operator new,
// counts the libraries' allocations too: the physics library allocates
// through malloc, and its bodies and contact pairs are a frame's cost like
// any other. Each call goes on to glibc's own allocator.
#include "Allocations.h"

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t align, size_t size);
void __libc_free(void* p);
}

namespace {
// Initial-exec TLS of the executable: reading it never allocates.
thread_local uint64_t tAllocations = 0;
}  // namespace

namespace yr::bench {
uint64_t allocationsOnThisThread() { return tAllocations; }
}  // namespace yr::bench

extern "C" {

void* malloc(size_t size) {
    ++tAllocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    ++tAllocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    ++tAllocations;
    return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t align, size_t size) {
    ++tAllocations;
    return __libc_memalign(align, size);
}

void* aligned_alloc(size_t align, size_t size) {
    ++tAllocations;
    return __libc_memalign(align, size);
}

int posix_memalign(void** out, size_t align, size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    ++tAllocations;
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"
