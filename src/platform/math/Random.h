#pragma once
// The engine's one seedable random source (xoshiro128**). The same seed gives
// the same sequence on every machine.
#include <array>
#include <cstdint>

namespace yr {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint32_t nextU32();

    // Uniform integer in [min, max); max itself is never drawn. max <= min gives min.
    int range(int min, int max);
    // Uniform float in [min, max]; both ends can be drawn.
    float range(float min, float max);
    // Uniform float in [0, 1].
    float value();

    // Where the sequence stands, for the state a replay compares.
    std::array<uint32_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }

private:
    uint32_t s_[4];
};

}  // namespace yr
