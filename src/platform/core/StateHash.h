#pragma once
// A digest of what a player could see differ between two runs fed the same
// inputs, taken once a frame: a replay keeps it and compares it. Every entry
// is one field of one thing (a body's position, a racer's coins, the clock),
// so where two runs part can be named; together they make one 64-bit number.
//
// The engine adds its own state first (the clock, the random source, the
// count of objects), then every system adds its part in system order
// (EngineSystem::hashState). Values are taken by their bits: -0 and 0 differ,
// and so do two NaNs with other payloads, as they may in what follows.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace yr {

class GameObject;

class StateHash {
public:
    struct Entry {
        uint64_t hash = 0;
        const GameObject* object = nullptr;  // null for the engine's own state; valid until the next frame
        const char* part = "";               // what holds the field: "Rigidbody", "Kitten", "clock"
        const char* field = "";
    };

    void clear() {
        entries_.clear();
        total_ = kSeed;
    }

    void add(const GameObject* object, const char* part, const char* field, const uint32_t* words, size_t count) {
        uint64_t h = kSeed ^ count;
        for (size_t i = 0; i < count; ++i) h = mixWord(h, words[i]);
        h = finish(h);
        entries_.push_back({h, object, part, field});
        total_ = (rotl(total_, 23) ^ h) * kMul;
    }
    void add(const GameObject* o, const char* part, const char* field, float v) {
        uint32_t w = bits(v);
        add(o, part, field, &w, 1);
    }
    void add(const GameObject* o, const char* part, const char* field, double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        add(o, part, field, b);
    }
    void add(const GameObject* o, const char* part, const char* field, uint64_t v) {
        const uint32_t w[2] = {uint32_t(v), uint32_t(v >> 32)};
        add(o, part, field, w, 2);
    }
    void add(const GameObject* o, const char* part, const char* field, int v) {
        uint32_t w = uint32_t(v);
        add(o, part, field, &w, 1);
    }
    void add(const GameObject* o, const char* part, const char* field, bool v) {
        uint32_t w = v ? 1u : 0u;
        add(o, part, field, &w, 1);
    }
    void add(const GameObject* o, const char* part, const char* field, Vector3 v) {
        const uint32_t w[3] = {bits(v.x), bits(v.y), bits(v.z)};
        add(o, part, field, w, 3);
    }
    void add(const GameObject* o, const char* part, const char* field, Quaternion q) {
        const uint32_t w[4] = {bits(q.x), bits(q.y), bits(q.z), bits(q.w)};
        add(o, part, field, w, 4);
    }
    void add(const GameObject* o, const char* part, const char* field, std::string_view s) {
        uint64_t h = kSeed ^ s.size();
        for (unsigned char c : s) h = mixWord(h, c);
        const uint32_t w[2] = {uint32_t(h), uint32_t(h >> 32)};
        add(o, part, field, w, 2);
    }

    uint64_t total() const { return total_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // The 16 bits of an entry's hash a replay keeps for every field, enough
    // to say which field parted first once the totals differ.
    static uint16_t digest(uint64_t entryHash) { return uint16_t(entryHash >> 48); }
    // "/CameraRig/Player (Kitten) amountOfCoins", "clock time".
    static std::string describe(const Entry& e);

private:
    static constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    static constexpr uint64_t kMul = 0xFF51AFD7ED558CCDull;

    static uint32_t bits(float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    }
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static uint64_t mixWord(uint64_t h, uint32_t w) { return rotl(h ^ (uint64_t(w) * 0xC2B2AE3D27D4EB4Full), 31) * kMul; }
    static uint64_t finish(uint64_t h) {
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return h;
    }

    std::vector<Entry> entries_;
    uint64_t total_ = kSeed;
};

}  // namespace yr
