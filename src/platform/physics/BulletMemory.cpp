// Bullet's memory comes from here: small blocks are kept on free lists by
// size once freed and handed out again, so a race whose bodies join and
// leave the world, and whose colliders begin and stop touching, allocates
// nothing from the heap once it has met its busiest moment. Large blocks
// (trees, triangle arrays) go straight to the heap.
//
// Installed before main, before Bullet allocates anything: a block must be
// freed by the allocator that made it. Mesh builds run on worker threads,
// so the lists are shared under a lock.
#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace yr::physics_detail {

namespace {

// Every block carries its class before it, in a header as large as the
// alignment Bullet asks for (16), so the block keeps that alignment.
constexpr size_t kHeader = 16;
constexpr std::array<size_t, 16> kClasses = {32,  48,  64,  96,   128,  192,  256,  384,
                                             512, 768, 1024, 1536, 2048, 3072, 4096, 6144};
constexpr uint32_t kLarge = 0xFFFFFFFF;  // no class: straight from the heap

struct Header {
    uint32_t cls;
    uint32_t offset;  // from the start of the heap block to the header (large, over-aligned blocks)
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses.size()> free{};
};

Pools& pools() {
    static Pools* p = new Pools;  // never destroyed: Bullet may free during exit
    return *p;
}

void* allocate(size_t size, int alignment) {
    const size_t align = alignment > int(kHeader) ? size_t(alignment) : kHeader;
    if (align == kHeader)
        for (uint32_t c = 0; c < kClasses.size(); ++c) {
            if (size > kClasses[c]) continue;
            Pools& p = pools();
            {
                std::lock_guard lock(p.mutex);
                if (FreeBlock* b = p.free[c]) {
                    p.free[c] = b->next;
                    return b;
                }
            }
            auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + kClasses[c]));
            if (!raw) return nullptr;
            *reinterpret_cast<Header*>(raw) = {c, 0};
            return raw + kHeader;
        }
    // Large or over-aligned: room for the header and the alignment.
    auto* raw = static_cast<unsigned char*>(std::malloc(size + align + kHeader));
    if (!raw) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + kHeader;
    const uintptr_t aligned = (start + align - 1) & ~(uintptr_t(align) - 1);
    auto* block = reinterpret_cast<unsigned char*>(aligned);
    *reinterpret_cast<Header*>(block - kHeader) = {kLarge, uint32_t(block - kHeader - raw)};
    return block;
}

void release(void* memory) {
    if (!memory) return;
    auto* block = static_cast<unsigned char*>(memory);
    const Header h = *reinterpret_cast<const Header*>(block - kHeader);
    if (h.cls == kLarge) {
        std::free(block - kHeader - h.offset);
        return;
    }
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    auto* b = reinterpret_cast<FreeBlock*>(block);
    b->next = p.free[h.cls];
    p.free[h.cls] = b;
}

bool installed = false;
struct Install {
    Install() {
        btAlignedAllocSetCustomAligned(&allocate, &release);
        installed = true;
    }
};
const Install install;

}  // namespace

bool bulletMemoryInstalled() { return installed; }

namespace {

// Puts blocks on class c's list until it holds `want`; the caller holds the lock.
void fill(Pools& p, uint32_t c, int want) {
    int have = 0;
    for (const FreeBlock* b = p.free[c]; b && have < want; b = b->next) ++have;
    for (; have < want; ++have) {
        auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + kClasses[c]));
        if (!raw) return;
        *reinterpret_cast<Header*>(raw) = {c, 0};
        auto* b = reinterpret_cast<FreeBlock*>(raw + kHeader);
        b->next = p.free[c];
        p.free[c] = b;
    }
}

}  // namespace

void warmBulletMemory() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!installed) return;
        Pools& p = pools();
        std::lock_guard lock(p.mutex);
        for (uint32_t c = 0; c < kClasses.size(); ++c) fill(p, c, kClasses[c] <= 1024 ? 256 : 16);
    });
}

void topUpBulletMemory(int spare) {
    if (!installed) return;
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    for (uint32_t c = 0; c < kClasses.size(); ++c) fill(p, c, kClasses[c] <= 1024 ? spare : std::max(1, spare / 16));
}

}  // namespace yr::physics_detail
