#pragma once
// The best run on a kept track, as the pose of the player's racer at every
// physics step from its release to the end of the race: where it was and
// how it was turned. The racer moves only in physics steps, so one pose a
// step is every pose a player saw.
//
// Kept small, to sit in the track file: each pose is written as its change
// from the one before, in whole thousandths of a unit and 65536ths of a
// turn per Euler angle, each change a zigzag varint. A racer at speed costs
// seven or eight bytes a step, 50 steps a second; a teleport or a reset is
// one longer step. Rounding is done on the absolute values, so nothing
// drifts however long the run.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace yr {

struct GhostPose {
    Vector3 position;
    Quaternion rotation;
};

// Writes poses, one a step.
class GhostTape {
public:
    // Room for this many steps at an average pace, so a race records
    // without allocating on the way.
    void reserve(size_t steps);
    void clear();
    void append(Vector3 position, Quaternion rotation);
    size_t steps() const { return steps_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    static constexpr size_t kAverageBytesPerStep = 12;
    // Positions are kept within this many units of the origin.
    static constexpr float kReach = 100000;

private:
    std::vector<uint8_t> bytes_;
    size_t steps_ = 0;
    int64_t last_[6] = {};
};

// Reads the poses back in order, one a step, without allocating.
class GhostPlayback {
public:
    GhostPlayback() = default;
    GhostPlayback(std::span<const uint8_t> bytes, size_t steps) : bytes_(bytes), steps_(steps) {}
    // The next pose; false after the last one or at bytes that are no pose.
    bool next(GhostPose& out);
    size_t played() const { return played_; }
    size_t steps() const { return steps_; }
    bool done() const { return played_ >= steps_; }
    size_t bytesRead() const { return at_; }

private:
    std::span<const uint8_t> bytes_;
    size_t steps_ = 0;
    size_t at_ = 0;
    size_t played_ = 0;
    int64_t last_[6] = {};
};

// Empty when `bytes` are exactly `steps` poses; else what is wrong ("the
// poses end after step 120 of 400").
std::string checkGhostPoses(std::span<const uint8_t> bytes, size_t steps);

// The poses as text in a JSON file (standard base64, padded).
std::string toBase64(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text);

}  // namespace yr
