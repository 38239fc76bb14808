/*
 * Packs a run's poses into a stream of changes and reads them back, and turns such bytes into
 * base64 text and back. The tape and the playback each hold the last six whole numbers, three of
 * position and three of angle, and both start from zeros, so a stream can only be read from its
 * first byte, step after step. The checker plays a whole stream once and drops the poses, to learn
 * whether it ends where it should.
 */
#include "track/GhostPoses.h"

#include <algorithm>
#include <cmath>

namespace yr {

namespace {

constexpr float kPositionUnits = 1000;  // a thousandth of a unit
constexpr float kTurnUnits = 65536;     // 65536ths of a turn
constexpr int64_t kTurn = 65536;

int64_t quantizePosition(float v) {
    // A NaN would pass through the clamp, and llround has no useful result for it, so it becomes 0
    // first.
    const float kept = std::clamp(std::isfinite(v) ? v : 0.0f, -GhostTape::kReach, GhostTape::kReach);
    return int64_t(std::llround(double(kept) * kPositionUnits));
}

// An Euler angle in degrees as 65536ths of a turn, 0 .. 65535.
int64_t quantizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    const int64_t u = int64_t(std::llround(double(degrees) / 360.0 * kTurnUnits));
    // The remainder takes the sign of u, hence the added turn: -90 degrees gives -16384 and then
    // 49152. An angle that rounds up to 65536 comes out as 0.
    return ((u % kTurn) + kTurn) % kTurn;
}

// The change of an angle the short way round: -32768 .. 32767.
int64_t angleChange(int64_t from, int64_t to) {
    // Both angles lie in 0 .. 65535, so one correction is enough: from 65000 to 500 is -64500,
    // which becomes 1036.
    int64_t d = (to - from) % kTurn;
    if (d >= kTurn / 2) d -= kTurn;
    if (d < -kTurn / 2) d += kTurn;
    return d;
}

void putVarint(std::vector<uint8_t>& out, int64_t v) {
    // Zigzag moves the sign to the lowest bit, so small changes of either sign stay short: 3
    // becomes 6 and -3 becomes 5. Then seven bits go in each byte, low ones first, with the high
    // bit set while more follow: 300 becomes 600, written as D8 04.
    uint64_t z = (uint64_t(v) << 1) ^ uint64_t(v >> 63);
    while (z >= 0x80) {
        out.push_back(uint8_t(z) | 0x80);
        z >>= 7;
    }
    out.push_back(uint8_t(z));
}

bool getVarint(std::span<const uint8_t> in, size_t& at, int64_t& v) {
    uint64_t z = 0;
    // Ten bytes at most. `at` moves past each byte taken, even if the read then fails; `v` is set
    // only on success.
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) return false;
        const uint8_t b = in[at++];
        z |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            v = int64_t(z >> 1) ^ -int64_t(z & 1);
            return true;
        }
    }
    return false;  // longer than any number written
}

constexpr int64_t kPositionLimit = int64_t(GhostTape::kReach * kPositionUnits);

}  // namespace

void GhostTape::reserve(size_t steps) { bytes_.reserve(steps * kAverageBytesPerStep); }

void GhostTape::clear() {
    bytes_.clear();
    steps_ = 0;
    // Playback starts from zeros, so a new run's first pose must be a change from zeros too.
    std::fill(std::begin(last_), std::end(last_), 0);
}

void GhostTape::append(Vector3 position, Quaternion rotation) {
    const Vector3 e = rotation.eulerAngles();
    const int64_t now[6] = {quantizePosition(position.x), quantizePosition(position.y), quantizePosition(position.z),
                            quantizeAngle(e.x),           quantizeAngle(e.y),           quantizeAngle(e.z)};
    for (int i = 0; i < 3; ++i) putVarint(bytes_, now[i] - last_[i]);
    for (int i = 3; i < 6; ++i) putVarint(bytes_, angleChange(last_[i], now[i]));
    // The rounded numbers are kept, not the floats, so the next change starts from the values
    // playback will hold.
    std::copy(std::begin(now), std::end(now), last_);
    ++steps_;
}

bool GhostPlayback::next(GhostPose& out) {
    if (played_ >= steps_) return false;
    // The six numbers reach last_ and `out` only when all are good. A failure in mid-step still
    // leaves at_ moved, so this playback cannot try the step again.
    int64_t now[6];
    for (int i = 0; i < 6; ++i) {
        int64_t d;
        if (!getVarint(bytes_, at_, d)) return false;
        now[i] = last_[i] + d;
        if (i < 3 && (now[i] > kPositionLimit || now[i] < -kPositionLimit)) return false;
        if (i >= 3) {
            if (d < -kTurn / 2 || d >= kTurn / 2) return false;
            // A change may cross zero: 65000 plus 1036 is 66036, which wraps to 500.
            now[i] = ((now[i] % kTurn) + kTurn) % kTurn;
        }
    }
    std::copy(std::begin(now), std::end(now), last_);
    out.position = Vector3(float(double(now[0]) / kPositionUnits), float(double(now[1]) / kPositionUnits),
                           float(double(now[2]) / kPositionUnits));
    auto degrees = [](int64_t u) { return float(double(u) * 360.0 / kTurnUnits); };
    out.rotation = Quaternion::euler(degrees(now[3]), degrees(now[4]), degrees(now[5]));
    ++played_;
    return true;
}

std::string checkGhostPoses(std::span<const uint8_t> bytes, size_t steps) {
    GhostPlayback read(bytes, steps);
    GhostPose pose;
    while (!read.done())
        if (!read.next(pose))
            return "the poses break off at step " + std::to_string(read.played() + 1) + " of " + std::to_string(steps);
    if (read.bytesRead() != bytes.size())
        return "there is more after the " + std::to_string(steps) + " poses it says it holds";
    return {};
}

// --- Base64 ---------------------------------------------------------------------

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string toBase64(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (const size_t rest = bytes.size() - i; rest > 0) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + size_t(k)];
            // Anywhere else '=' goes on to the tests below and is refused, since valueOf gives -1
            // for it.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return std::nullopt;  // a letter after padding
            v[k] = valueOf(c);
            if (v[k] < 0) return std::nullopt;
        }
        const uint32_t w = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out.push_back(uint8_t(w >> 16));
        if (pad < 2) out.push_back(uint8_t(w >> 8));
        if (pad < 1) out.push_back(uint8_t(w));
    }
    return out;
}

}  // namespace yr
