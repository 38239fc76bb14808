#include "platform/math/Random.h"

namespace yr {

static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

static inline uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Random::nextU32() {
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Lemire's multiply-shift; the bias is far below anything a game notices,
    // but reject it anyway so the distribution is exact.
    uint64_t m = uint64_t(nextU32()) * span;
    uint32_t low = uint32_t(m);
    if (low < span) {
        uint32_t threshold = uint32_t(-uint32_t(span) % uint32_t(span));
        while (low < threshold) {
            m = uint64_t(nextU32()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(min) + int64_t(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 are both reachable.
    return float(nextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Guard against rounding past the upper end.
    if (min <= max) return v > max ? max : (v < min ? min : v);
    return v;
}

}  // namespace yr
