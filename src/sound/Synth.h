#pragma once
// Small sound-making toolkit for the game's generated sounds: oscillators,
// filters, envelopes, a room reverb and the instruments the soundtracks use.
// Everything is deterministic: noise comes from seeded generators, never from
// a clock or a global random source, so a sound is the same on every run.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace yr::synth {

using Buffer = std::vector<float>;

constexpr double kTau = 6.283185307179586476925;

inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// --- Sources -----------------------------------------------------------------

// White noise in [-1, 1] from a seed (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 0x9E3779B9u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(int32_t(s_)) * (1.0f / 2147483648.0f);
    }
    // Uniform in [0, 1).
    float unit() { return (next() + 1.0f) * 0.5f; }

private:
    uint32_t s_;
};

// Mixes an integer into a well-spread seed (for per-note variation).
uint32_t hashSeed(uint32_t a, uint32_t b = 0, uint32_t c = 0);

// Band-limited step correction (polyBLEP) for saw and pulse waves, which
// would otherwise alias into a harsh fizz at high notes.
inline float polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// Phase in [0, 1) advanced by frequency / sample rate.
struct Phasor {
    double phase = 0;
    double step(double inc) {
        double p = phase;
        phase += inc;
        phase -= std::floor(phase);
        return p;
    }
};

// sin(2 pi phase) from a table: the tunes need tens of millions of these.
float sineAt(double phase);
inline float sawAt(double phase, double inc) { return float(2.0 * phase - 1.0) - polyBlep(phase, inc); }
inline float pulseAt(double phase, double inc, double width) {
    double p2 = phase + (1.0 - width);
    p2 -= std::floor(p2);
    float v = phase < width ? 1.0f : -1.0f;
    return v + polyBlep(phase, inc) - polyBlep(p2, inc);
}
inline float triangleAt(double phase) { return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); }

// --- Filters -------------------------------------------------------------------

// State-variable filter (trapezoidal): stable while its cutoff moves, which
// the sweeps and vowel shapes rely on.
class Svf {
public:
    void set(double cutoffHz, double q, double sampleRate) {
        double fc = std::min(cutoffHz, sampleRate * 0.45);
        g_ = std::tan(kTau * 0.5 * std::max(fc, 1.0) / sampleRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    void process(float x) {
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + g_ * a1_ * v3;
        double v2 = ic2_ + g_ * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        low = float(v2);
        band = float(v1);
        high = float(x - k_ * v1 - v2);
    }
    float lowpass(float x) { process(x); return low; }
    float bandpass(float x) { process(x); return band; }
    float highpass(float x) { process(x); return high; }
    void reset() { ic1_ = ic2_ = 0; }

    float low = 0, band = 0, high = 0;

private:
    double g_ = 0, k_ = 1, a1_ = 1, ic1_ = 0, ic2_ = 0;
};

class OnePole {
public:
    void setLowpass(double cutoffHz, double sampleRate) { a_ = float(1.0 - std::exp(-kTau * cutoffHz / sampleRate)); }
    float lowpass(float x) { return z_ += a_ * (x - z_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a_ = 1, z_ = 0;
};

// --- Envelopes -----------------------------------------------------------------

// Attack, decay to a sustain level, hold while the note is held, release.
// Curves are exponential-ish, as real instruments fade.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.8, release = 0.1;
    float at(double t, double held) const;
    double tail() const { return release; }
};

// exp(-x) for x >= 0, to about six digits: envelopes need many of these.
inline double expNeg(double x) {
    if (!(x < 700.0)) return 0.0;
    if (x <= 0.0) return 1.0;
    double y = x * 1.4426950408889634;  // 2^-y
    int i = int(y);
    double f = (y - i) * 0.6931471805599453;  // e^-f, f in [0, ln 2)
    double p = 1.0 - f * (1.0 - f * (0.5 - f * (1.0 / 6 - f * (1.0 / 24 - f * (1.0 / 120 - f * (1.0 / 720 - f / 5040))))));
    return p * std::bit_cast<double>(uint64_t(1023 - i) << 52);  // p * 2^-i
}

// exp(-t / tau), the plain decay of struck and plucked things.
inline float decay(double t, double tau) { return float(expNeg(t / tau)); }

// --- Room ------------------------------------------------------------------------

// A mono room reverb: parallel damped comb filters into series all-passes.
class Reverb {
public:
    Reverb(int sampleRate, float roomSize, float damping);
    float process(float in);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allpasses_;
    float feedback_, damp_;
};

// --- Buffers -------------------------------------------------------------------

// Adds `src` * gain into `dst` from `offset`, wrapping past the end back to
// the start: a note that rings over the end of a loop continues at its start.
void mixWrapped(Buffer& dst, size_t offset, const Buffer& src, float gain);
void mixAt(Buffer& dst, size_t offset, const Buffer& src, float gain);
// Short fades against clicks at the ends of a one-shot sound.
void fadeEnds(Buffer& b, int sampleRate, double fadeIn = 0.002, double fadeOut = 0.01);
float peak(const Buffer& b);
float rms(const Buffer& b);
// Scales so the loudest sample reaches `level`.
void normalizePeak(Buffer& b, float level);
// Scales to a loudness (RMS) and rounds off the few peaks above `ceiling`
// smoothly instead of clipping them: music keeps its level from tune to tune.
void normalizeLoudness(Buffer& b, float targetRms, float ceiling = 0.95f);
// Rounds to 16 bits (values beyond [-1, 1] are clamped).
std::vector<int16_t> toPcm16(const Buffer& b);

// --- Instruments ---------------------------------------------------------------

struct NoteSpec {
    double hz = 440;
    double seconds = 0.5;  // how long the note is held
    float velocity = 0.8f;
    int sampleRate = 32000;
    uint32_t seed = 1;
};

// Renders one note, release tail included, from sample 0.
using Instrument = std::function<Buffer(const NoteSpec&)>;

namespace instrument {
Instrument pluck(float brightness = 0.5f, double ring = 1.2);      // guitar, harp
Instrument harpsichord();                                          // bright, short pluck
Instrument electricPiano(float bark = 0.5f);                      // soft FM tine piano
Instrument bell(double ratio = 3.5, double ring = 1.6);            // FM bell / celesta
Instrument marimba(double ring = 0.55);
Instrument kalimba();
Instrument flute(float breath = 0.12f);
Instrument pulseLead(double width = 0.25, double cutoff = 3200);  // chip lead
Instrument sawLead(double cutoff = 2400);                          // bright two-saw lead
Instrument pad(double cutoff = 1500, double attack = 0.35);       // soft detuned saws
Instrument strings(double attack = 0.25);
Instrument organ();
Instrument choir();
Instrument softBass();   // round sine-triangle bass
Instrument synthBass(double cutoff = 900);  // filtered saw bass with a pluck
Instrument pizzicato();
// Drums ignore the pitch, except the tuned ones.
Instrument kick(double punch = 1.0);
Instrument snare(double tone = 180);
Instrument clap();
Instrument hat(double length = 0.045);
Instrument shaker();
Instrument rim();
Instrument tom();      // tuned
Instrument timpani();  // tuned
Instrument cymbal(double length = 1.4);
}  // namespace instrument

}  // namespace yr::synth
