/*
 * Turns single notes into mono float buffers and provides the tools to mix, level and convert
 * them. An instrument is a function that captures its settings by value and returns a new buffer
 * for each NoteSpec. Oscillators, filters and noise are created inside that call, so notes do not
 * disturb each other, and the noise is seeded from the note. Most voices run one loop over time
 * that sums oscillators or filtered noise, applies an envelope and scales by velocity. Buffers may
 * outlast the written note, and the mixing functions decide whether such a tail is cut or wrapped.
 */
#include "sound/Synth.h"

#include <algorithm>
#include <array>

namespace yr::synth {

// Each argument is multiplied by a different odd constant, so swapping two arguments normally
// changes the result. The shifts and multiplications then spread the bits before folding to 32,
// with unsigned overflow wrapping by design.
uint32_t hashSeed(uint32_t a, uint32_t b, uint32_t c) {
    uint64_t x = (uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b) * 0xC2B2AE3D27D4EB4Full) ^
                 (uint64_t(c) * 0x165667B19E3779F9ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    uint32_t r = uint32_t(x ^ (x >> 32));
    // Zero is never returned: three zero inputs mix to 0 and come out as 1.
    return r ? r : 1u;
}

namespace {
constexpr int kSineBits = 12;
constexpr int kSineSize = 1 << kSineBits;
struct SineTable {
    // One entry more than a cycle needs, so interpolation from index 4095 can read its right-hand
    // neighbour without wrapping.
    std::array<float, kSineSize + 1> v;
    SineTable() {
        for (int i = 0; i <= kSineSize; ++i) v[size_t(i)] = float(std::sin(kTau * i / kSineSize));
    }
};
const SineTable& sineTable() {
    static const SineTable t;
    return t;
}
}  // namespace

// The phase counts cycles, not radians, and floor also folds negative values: -0.25 becomes 0.75,
// reads entry 3072 and gives -1. Values between entries are interpolated linearly.
float sineAt(double phase) {
    static const SineTable& t = sineTable();
    double x = (phase - std::floor(phase)) * kSineSize;
    int i = int(x);
    float f = float(x - i);
    return t.v[size_t(i)] + (t.v[size_t(i) + 1] - t.v[size_t(i)]) * f;
}

// --- Envelope --------------------------------------------------------------------

float Adsr::at(double t, double held) const {
    // The level while the note is held: a straight rise over attack, then an exponential fall
    // toward sustain with a time constant of about a third of decay. The lower limit on that
    // constant avoids a division by zero when decay is 0.
    auto before = [&](double u) -> double {
        if (u < attack) return attack > 0 ? u / attack : 1.0;
        double d = u - attack;
        return sustain + (1.0 - sustain) * expNeg(d / std::max(decay * 0.33, 1e-4));
    };
    if (t < 0) return 0.0f;
    if (t <= held) return float(before(t));
    double r = t - held;
    if (r >= release) return 0.0f;
    // The release starts from the level actually reached, so a short note does not jump. With an
    // attack of 0.6 s and a hold of 0.3 s it starts from 0.5, not from 1.
    double start = before(held);
    // The linear factor brings the level to exactly zero at the end of the release, where the
    // exponential alone would stop short and click.
    return float(start * expNeg(4.0 * r / release) * (1.0 - r / release));
}

// --- Reverb ----------------------------------------------------------------------

Reverb::Reverb(int sampleRate, float roomSize, float damping) {
    // Delay lengths in samples at 44100 Hz. They are scaled so the room keeps its timing at other
    // rates: at 32000 Hz the 1116 comb becomes 809. The lengths differ so that the echoes do not
    // pile up on one period.
    static constexpr std::array<int, 8> kComb = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllPass = {556, 441, 341, 225};
    double scale = sampleRate / 44100.0;
    for (int n : kComb) combs_.push_back(Comb{Buffer(size_t(std::max(1.0, n * scale)), 0.0f)});
    for (int n : kAllPass) allpasses_.push_back(AllPass{Buffer(size_t(std::max(1.0, n * scale)), 0.0f)});
    // Maps room size 0 to 1 onto 0.7 to 0.98. Staying below 1 is what makes the comb loops die
    // away; 0.55 gives about 0.85.
    feedback_ = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
    damp_ = 0.4f * std::clamp(damping, 0.0f, 1.0f);
}

// Handles one sample and keeps its state between calls, so samples must be fed in order. Eight
// combs run in parallel and are summed, then four all-passes run in series to blur the separate
// echoes.
float Reverb::process(float in) {
    float x = in * 0.015f;
    float out = 0;
    for (Comb& c : combs_) {
        float y = c.buf[c.pos];
        // A one-pole low-pass inside the loop: each pass removes more treble, so high frequencies
        // fade sooner than low ones.
        c.store = y * (1.0f - damp_) + c.store * damp_;
        c.buf[c.pos] = x + c.store * feedback_;
        if (++c.pos == c.buf.size()) c.pos = 0;
        out += y;
    }
    for (AllPass& a : allpasses_) {
        float b = a.buf[a.pos];
        float y = b - out;
        a.buf[a.pos] = out + b * 0.5f;
        if (++a.pos == a.buf.size()) a.pos = 0;
        out = y;
    }
    return out;
}

// --- Buffers -----------------------------------------------------------------------

void mixWrapped(Buffer& dst, size_t offset, const Buffer& src, float gain) {
    // Guards the modulo below, which would otherwise divide by zero.
    if (dst.empty()) return;
    size_t n = dst.size();
    size_t pos = offset % n;
    for (size_t i = 0; i < src.size(); ++i) {
        dst[pos] += src[i] * gain;
        // Carries a tail past the end back to the start, so a loop has no seam. With 10 samples
        // and offset 8, four source samples land on 8, 9, 0 and 1.
        if (++pos == n) pos = 0;
    }
}

// Unlike mixWrapped, drops whatever reaches past the end and never grows the destination.
void mixAt(Buffer& dst, size_t offset, const Buffer& src, float gain) {
    for (size_t i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += src[i] * gain;
}

// Scales the first and last sample to exactly zero to avoid clicks. Both lengths are limited to
// the buffer, and a zero length skips its loop and with it the division. On a very short buffer
// the two fades overlap and multiply.
void fadeEnds(Buffer& b, int sampleRate, double fadeIn, double fadeOut) {
    size_t in = std::min(b.size(), size_t(fadeIn * sampleRate));
    size_t out = std::min(b.size(), size_t(fadeOut * sampleRate));
    for (size_t i = 0; i < in; ++i) b[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= float(i) / float(out);
}

float peak(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

float rms(const Buffer& b) {
    if (b.empty()) return 0;
    // Summed in double, since adding many small squares to a large float total would lose them.
    double s = 0;
    for (float v : b) s += double(v) * v;
    return float(std::sqrt(s / double(b.size())));
}

void normalizePeak(Buffer& b, float level) {
    float p = peak(b);
    // A silent buffer has no scale that reaches the level, so it is left as it is.
    if (p <= 0) return;
    float g = level / p;
    for (float& v : b) v *= g;
}

// Scales to the wanted average level, then bends the loudest samples under the ceiling. Because
// bending lowers them, the final loudness can end slightly below the target.
void normalizeLoudness(Buffer& b, float targetRms, float ceiling) {
    float r = rms(b);
    if (r <= 0) return;
    float g = targetRms / r;
    // Above the knee, the rest of the way to the ceiling is approached but
    // never reached.
    const float knee = ceiling * 0.75f;
    const float room = ceiling - knee;
    for (float& v : b) {
        float x = v * g;
        float a = std::fabs(x);
        // The curve leaves the knee at slope 1, so there is no kink. With a ceiling of 0.8 the
        // knee is 0.6 and the room 0.2, and a scaled sample of 0.8 becomes about 0.752.
        if (a > knee) x = std::copysign(knee + room * std::tanh((a - knee) / room), x);
        v = x;
    }
}

std::vector<int16_t> toPcm16(const Buffer& b) {
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // Clamping comes first because a larger value would not fit in 16 bits. Full scale maps to
        // 32767 and -32767, so the lowest 16-bit value goes unused.
        float v = std::clamp(b[i], -1.0f, 1.0f);
        out[i] = int16_t(std::lround(v * 32767.0f));
    }
    return out;
}

// --- Instruments -----------------------------------------------------------------

namespace instrument {

namespace {

// The extra sample keeps the buffer from being empty, even for a zero or negative duration.
size_t samplesFor(double seconds, int sampleRate) { return size_t(std::max(0.0, seconds) * sampleRate) + 1; }

// Vibrato that eases in after the note has settled, as a player would.
inline double vibrato(double t, double rate, double depth, double delay) {
    // Zero until delay, then growing to full depth over 0.3 s. The result multiplies the
    // frequency: a depth of 0.004 swings it by 0.4 percent, about 7 cents each way.
    double amount = std::clamp((t - delay) / 0.3, 0.0, 1.0) * depth;
    return 1.0 + amount * sineAt(rate * t);
}

// Karplus-Strong string: a noise burst circulating in a tuned, damped delay.
Buffer pluckString(const NoteSpec& n, float brightness, double ring, double pickPosition, double releaseTime) {
    const int sr = n.sampleRate;
    double period = sr / std::max(n.hz, 20.0);
    // The loop filter y = s*x + (1-s)*x[-1] delays by (1-s) samples; the rest is
    // integer delay plus an all-pass for the fraction, so high notes stay in tune.
    float s = 0.5f + 0.45f * std::clamp(brightness, 0.0f, 1.0f);
    double want = period - (1.0 - s);
    // Subtracting 0.2 before flooring keeps the fraction between roughly 0.2 and 1.2, away from 0
    // where the all-pass coefficient would approach 1. For 440 Hz at 32000 Hz and brightness 0.45,
    // the wanted delay is 72.43 samples: 72 whole ones and 0.43 for the all-pass.
    int m = std::max(2, int(std::floor(want - 0.2)));
    double frac = want - m;
    float c = float((1.0 - frac) / (1.0 + frac));
    // The string passes the loop hz times a second, so this per-pass factor leaves a thousandth of
    // the level after ring seconds. At 440 Hz and 1.4 s that is 616 passes at about 0.989 each;
    // the loop filter shortens the treble further.
    float loss = float(std::pow(0.001, 1.0 / (std::max(ring, 0.05) * n.hz)));

    Buffer line(size_t(m), 0.0f);
    Noise noise(n.seed);
    OnePole tone;
    // Velocity opens the filter on the burst, so harder plucks are brighter as well as louder.
    tone.setLowpass(800.0 + 9000.0 * brightness * (0.4 + 0.6 * n.velocity), sr);
    Buffer burst(static_cast<size_t>(m));
    for (auto& v : burst) v = tone.lowpass(noise.next());
    // Plucking away from the bridge removes the harmonics with a node there.
    int pick = std::clamp(int(m * pickPosition), 1, m - 1);
    for (int i = 0; i < m; ++i) line[size_t(i)] = burst[size_t(i)] - 0.85f * burst[size_t((i + pick) % m)];

    // Ends at whichever comes first, the finished release or the string having rung out, so a long
    // note on a short string does not render silence.
    double total = std::min(n.seconds + releaseTime, ring * 1.2 + 0.05);
    Buffer out(samplesFor(total, sr));
    size_t pos = 0;
    float prev = 0, apIn = 0, apOut = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float x = line[pos];
        float lp = s * x + (1.0f - s) * prev;
        prev = x;
        float ap = c * lp + apIn - c * apOut;
        apIn = lp;
        apOut = ap;
        // The sample was read before this write, so each slot returns one trip later, filtered and
        // slightly weaker. What is heard is the unfiltered read, not this value.
        line[pos] = ap * loss;
        if (++pos == line.size()) pos = 0;
        double t = double(i) / sr;
        float env = 1.0f;
        if (t > n.seconds) env = float(std::max(0.0, 1.0 - (t - n.seconds) / releaseTime));
        out[i] = x * env * n.velocity;
    }
    fadeEnds(out, sr, 0.0005, 0.004);
    return out;
}

Buffer fm(const NoteSpec& n, double ratio, double index, double indexTau, double ampTau, Adsr env) {
    const int sr = n.sampleRate;
    Buffer out(samplesFor(n.seconds + env.tail(), sr));
    double inc = n.hz / sr, modInc = n.hz * ratio / sr;
    if (n.hz * ratio > sr * 0.45) index = 0;  // keep the modulator below the fold-over
    Phasor car, mod;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / sr;
        // The index starts at full strength and falls to 15 percent, so the attack is bright and
        // the tail close to a sine. Soft notes get a weaker index too, down to half.
        double idx = index * (0.15 + 0.85 * expNeg(t / indexTau)) * (0.5 + 0.5 * n.velocity);
        double mp = mod.step(modInc);
        double cp = car.step(inc);
        // Dividing by kTau turns the modulation from radians into the cycles that sineAt expects.
        float v = sineAt(cp + idx * sineAt(mp) / kTau);
        out[i] = v * decay(t, ampTau) * env.at(t, n.seconds) * n.velocity;
    }
    return out;
}

}  // namespace

Instrument pluck(float brightness, double ring) {
    return [=](const NoteSpec& n) { return pluckString(n, brightness, ring, 0.18, 0.12); };
}

Instrument harpsichord() {
    return [](const NoteSpec& n) {
        Buffer a = pluckString(n, 0.95f, 1.0, 0.08, 0.06);
        NoteSpec up = n;
        up.hz *= 2;
        // A different seed gives the octave string its own noise burst instead of a copy of the
        // first one.
        up.seed = hashSeed(n.seed, 2);
        up.velocity *= 0.3f;
        // Mixed into the buffer of the lower string, so whatever outlasts that string is cut.
        mixAt(a, 0, pluckString(up, 0.9f, 0.7, 0.1, 0.06), 1.0f);
        return a;
    };
}

Instrument electricPiano(float bark) {
    return [=](const NoteSpec& n) {
        Adsr env{0.002, 0.2, 1.0, 0.25};
        Buffer b = fm(n, 1.0, 0.9 + 1.6 * bark, 0.4, 1.6, env);
        // The tine's short metallic ding on top.
        const int sr = n.sampleRate;
        // Skips the ding when seven times the pitch would pass 45 percent of the sample rate; at
        // 32000 Hz that is for notes from about 2057 Hz up.
        if (n.hz * 7 < sr * 0.45) {
            Phasor p;
            for (size_t i = 0; i < b.size(); ++i) {
                double t = double(i) / sr;
                b[i] += 0.06f * n.velocity * sineAt(p.step(n.hz * 7 / sr)) * decay(t, 0.025);
            }
        }
        return b;
    };
}

Instrument bell(double ratio, double ring) {
    return [=](const NoteSpec& n) {
        Adsr env{0.001, 0.1, 1.0, std::min(ring, 0.8)};
        NoteSpec held = n;
        // Lets a bell ring beyond a short written note: with a ring of 1.2 s it is held for at
        // least 0.72 s before the release starts.
        held.seconds = std::max(n.seconds, ring * 0.6);
        return fm(held, ratio, 1.6, ring * 0.25, ring * 0.6, env);
    };
}

Instrument marimba(double ring) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        // The bar rings out whatever the note length: with a ring of 0.5 s the buffer lasts at
        // least 0.8 s.
        Buffer out(samplesFor(std::max(n.seconds, ring * 1.5) + 0.05, sr));
        Phasor p1, p4, p10;
        Noise noise(n.seed);
        OnePole click;
        click.setLowpass(2500, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            float v = sineAt(p1.step(n.hz / sr)) * decay(t, ring * 0.45);
            // Upper partials fade much sooner than the fundamental, which gives the woody knock.
            // Each is left out when it would pass 45 percent of the sample rate; at 32000 Hz the
            // tenth goes from 1440 Hz up.
            if (n.hz * 4 < sr * 0.45) v += 0.3f * sineAt(p4.step(n.hz * 4 / sr)) * decay(t, ring * 0.08);
            if (n.hz * 10 < sr * 0.45) v += 0.05f * sineAt(p10.step(n.hz * 10 / sr)) * decay(t, 0.01);
            v += 0.15f * click.lowpass(noise.next()) * decay(t, 0.004);
            out[i] = v * n.velocity * float(std::min(1.0, t / 0.0015));
        }
        fadeEnds(out, sr, 0.0, 0.02);
        return out;
    };
}

Instrument kalimba() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(std::max(n.seconds, 1.2) + 0.1, sr));
        Phasor p1, p2;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            // The tine starts 1.2 percent sharp, about 21 cents, and settles within a few
            // hundredths of a second.
            double bend = 1.0 + 0.012 * expNeg(t / 0.01);
            float v = sineAt(p1.step(n.hz * bend / sr)) * decay(t, 0.45);
            if (n.hz * 5.4 < sr * 0.45) v += 0.22f * sineAt(p2.step(n.hz * 5.4 / sr)) * decay(t, 0.05);
            out[i] = v * n.velocity * float(std::min(1.0, t / 0.001));
        }
        fadeEnds(out, sr, 0.0, 0.03);
        return out;
    };
}

Instrument flute(float breath) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.05, 0.15, 0.85, 0.12};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        Phasor p;
        Noise noise(n.seed);
        Svf air;
        // Centred on twice the note's pitch, so the breath noise follows the melody.
        air.set(n.hz * 2.0, 2.5, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double inc = n.hz * vibrato(t, 5.0, 0.004, 0.25) / sr;
            double ph = p.step(inc);
            // The harmonics are multiples of one phase, so they stay locked to the fundamental
            // while the vibrato moves it.
            float tone = sineAt(ph) + 0.18f * sineAt(2 * ph) + 0.06f * sineAt(3 * ph);
            float chiff = air.bandpass(noise.next()) * (breath + 0.5f * decay(t, 0.04));
            out[i] = (tone + chiff) * env.at(t, n.seconds) * n.velocity * 0.8f;
        }
        return out;
    };
}

Instrument pulseLead(double width, double cutoff) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.004, 0.15, 0.6, 0.08};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        Phasor p;
        Svf lp;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double inc = n.hz * vibrato(t, 5.5, 0.003, 0.2) / sr;
            double ph = p.step(inc);
            // Retuning once in 16 samples saves work and is still every half millisecond at 32000
            // Hz. Sample 0 is included, so the filter is set before its first use. At full
            // velocity a cutoff of 3000 starts at 5400 and falls back.
            if (i % 16 == 0) lp.set(cutoff * (0.6 + 0.4 * n.velocity) * (1.0 + 0.8 * expNeg(t / 0.05)), 0.8, sr);
            out[i] = lp.lowpass(pulseAt(ph, inc, width)) * env.at(t, n.seconds) * n.velocity * 0.5f;
        }
        return out;
    };
}

Instrument sawLead(double cutoff) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.01, 0.25, 0.7, 0.18};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        Phasor a, b;
        b.phase = 0.37;
        Svf lp;
        // Six cents. One saw goes down and the other up by this factor, so at 440 Hz they sit
        // about 3 Hz apart and beat slowly against each other.
        const double detune = std::pow(2.0, 6.0 / 1200.0);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double v = vibrato(t, 5.2, 0.004, 0.3);
            double ia = n.hz * v / detune / sr, ib = n.hz * v * detune / sr;
            float x = sawAt(a.step(ia), ia) + sawAt(b.step(ib), ib);
            if (i % 16 == 0) lp.set(cutoff * (1.0 + 1.2 * expNeg(t / 0.12)), 1.1, sr);
            out[i] = lp.lowpass(x) * env.at(t, n.seconds) * n.velocity * 0.35f;
        }
        return out;
    };
}

Instrument pad(double cutoff, double attack) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{attack, 0.6, 0.85, 0.9};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        std::array<Phasor, 3> osc;
        Noise noise(n.seed);
        // Start phases drawn from the note's seed keep the saws from lining up into a sharp edge
        // at the onset, and make stacked notes differ.
        for (auto& o : osc) o.phase = noise.unit();
        const std::array<double, 3> detune = {std::pow(2.0, -8.0 / 1200), 1.0, std::pow(2.0, 8.0 / 1200)};
        Svf lp;
        lp.set(cutoff, 0.7, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            float x = 0;
            for (size_t k = 0; k < osc.size(); ++k) {
                double inc = n.hz * detune[k] / sr;
                x += sawAt(osc[k].step(inc), inc);
            }
            out[i] = lp.lowpass(x) * env.at(t, n.seconds) * n.velocity * 0.22f;
        }
        return out;
    };
}

Instrument strings(double attack) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{attack, 0.4, 0.9, 0.6};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        std::array<Phasor, 4> osc;
        Noise noise(n.seed);
        for (auto& o : osc) o.phase = noise.unit();
        const std::array<double, 4> detune = {std::pow(2.0, -11.0 / 1200), std::pow(2.0, -4.0 / 1200),
                                              std::pow(2.0, 4.0 / 1200), std::pow(2.0, 11.0 / 1200)};
        Svf lp, body;
        lp.set(2600, 0.6, sr);
        body.set(900, 0.9, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double v = vibrato(t, 5.0, 0.0025, 0.2);
            float x = 0;
            for (size_t k = 0; k < osc.size(); ++k) {
                double inc = n.hz * v * detune[k] / sr;
                x += sawAt(osc[k].step(inc), inc);
            }
            float y = lp.lowpass(x);
            // Feeds a band around 900 Hz back on top of the tone. The band stays put while the
            // pitch changes, like the body of an instrument.
            y += 0.5f * body.bandpass(y);
            out[i] = y * env.at(t, n.seconds) * n.velocity * 0.16f;
        }
        return out;
    };
}

Instrument organ() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.008, 0.05, 1.0, 0.09};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        static constexpr std::array<double, 6> kHarm = {1, 2, 3, 4, 6, 8};
        static constexpr std::array<float, 6> kGain = {1.0f, 0.55f, 0.3f, 0.22f, 0.1f, 0.12f};
        Phasor p;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            // One phase drives all the drawbars. Their ratios are whole numbers, so when the phase
            // wraps each harmonic moves by whole cycles and does not jump.
            double ph = p.step(n.hz * vibrato(t, 6.3, 0.0015, 0.0) / sr);
            float x = 0;
            for (size_t k = 0; k < kHarm.size(); ++k)
                if (n.hz * kHarm[k] < sr * 0.42) x += kGain[k] * sineAt(ph * kHarm[k]);
            x += 0.3f * sineAt(ph * 3) * decay(t, 0.15);  // percussive third harmonic on the key stroke
            out[i] = x * env.at(t, n.seconds) * n.velocity * 0.3f;
        }
        return out;
    };
}

Instrument choir() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.35, 0.3, 0.9, 0.8};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        std::array<Phasor, 2> osc;
        osc[1].phase = 0.5;
        const std::array<double, 2> detune = {std::pow(2.0, -7.0 / 1200), std::pow(2.0, 7.0 / 1200)};
        // The formants of a sung "ah".
        std::array<Svf, 3> formant;
        static constexpr std::array<double, 3> kF = {750, 1150, 2600};
        static constexpr std::array<float, 3> kG = {1.0f, 0.55f, 0.22f};
        // These centres do not depend on the note's pitch; that is what keeps the vowel the same
        // up and down the scale.
        for (size_t k = 0; k < 3; ++k) formant[k].set(kF[k], 6.0, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double v = vibrato(t, 4.8, 0.004, 0.3);
            float x = 0;
            for (size_t k = 0; k < 2; ++k) {
                double inc = n.hz * v * detune[k] / sr;
                x += sawAt(osc[k].step(inc), inc);
            }
            float y = 0;
            for (size_t k = 0; k < 3; ++k) y += kG[k] * formant[k].bandpass(x);
            out[i] = y * env.at(t, n.seconds) * n.velocity * 0.5f;
        }
        return out;
    };
}

Instrument softBass() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.004, 0.3, 0.7, 0.08};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        Phasor p;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double ph = p.step(n.hz / sr);
            // The third harmonic lasts only about the first 30 ms and gives the bass an audible
            // start before the rounder tone takes over.
            float x = sineAt(ph) + 0.25f * triangleAt(ph) + 0.12f * sineAt(2 * ph) +
                      0.25f * sineAt(3 * ph) * decay(t, 0.03);
            out[i] = x * env.at(t, n.seconds) * n.velocity * 0.7f;
        }
        return out;
    };
}

Instrument synthBass(double cutoff) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Adsr env{0.003, 0.2, 0.65, 0.06};
        Buffer out(samplesFor(n.seconds + env.tail(), sr));
        Phasor p;
        Svf lp;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double inc = n.hz / sr;
            double ph = p.step(inc);
            // The cutoff opens at four times its resting value and drops quickly, for example from
            // 3200 to 800, which makes the pluck.
            if (i % 16 == 0) lp.set(cutoff * (1.0 + 3.0 * expNeg(t / 0.07)), 1.3, sr);
            // The sine bypasses the filter, so the fundamental keeps its weight however far the
            // cutoff has closed.
            float x = lp.lowpass(sawAt(ph, inc)) * 0.6f + 0.5f * sineAt(ph);
            out[i] = x * env.at(t, n.seconds) * n.velocity * 0.6f;
        }
        return out;
    };
}

Instrument pizzicato() {
    return [](const NoteSpec& n) { return pluckString(n, 0.3f, 0.5, 0.22, 0.08); };
}

// --- Drums ------------------------------------------------------------------------

Instrument kick(double punch) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(0.45, sr));
        Phasor p;
        Noise noise(n.seed);
        OnePole click;
        click.setLowpass(3000, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            // The note's pitch and length are ignored. With a punch of 1 the frequency falls from
            // 151 Hz to 46 Hz; stepping a phasor by the changing value keeps the wave continuous
            // through the sweep.
            double hz = 46.0 + 105.0 * punch * expNeg(t / 0.03);
            float body = sineAt(p.step(hz / sr)) * decay(t, 0.22);
            float tick = 0.25f * click.lowpass(noise.next()) * decay(t, 0.003);
            out[i] = (body + tick) * n.velocity;
        }
        fadeEnds(out, sr, 0.0005, 0.05);
        return out;
    };
}

Instrument snare(double tone) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(0.32, sr));
        Phasor a, b;
        Noise noise(n.seed);
        Svf hp, lp;
        hp.set(1400, 0.7, sr);
        lp.set(8000, 0.7, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            float body = 0.55f * sineAt(a.step(tone * (1.0 + 0.4 * expNeg(t / 0.01)) / sr)) * decay(t, 0.06) +
                         0.25f * sineAt(b.step(tone * 1.62 / sr)) * decay(t, 0.04);
            // High-pass then low-pass limits the rattle to the band between 1400 and 8000 Hz,
            // clear of the drum's body tones.
            float rattle = lp.lowpass(hp.highpass(noise.next())) * decay(t, 0.09);
            out[i] = (body + 0.8f * rattle) * n.velocity;
        }
        fadeEnds(out, sr, 0.0005, 0.04);
        return out;
    };
}

Instrument clap() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(0.3, sr));
        Noise noise(n.seed);
        Svf bp;
        bp.set(1300, 1.4, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            float env = 0;
            // Three short bursts 10 and 11 ms apart imitate several hands. Taking the maximum
            // rather than the sum keeps their overlaps from getting louder; the last burst also
            // starts a longer tail at 0.6.
            for (double at : {0.0, 0.010, 0.021})
                if (t >= at) env = std::max(env, decay(t - at, 0.004));
            if (t >= 0.021) env = std::max(env, 0.6f * decay(t - 0.021, 0.08));
            out[i] = bp.bandpass(noise.next()) * env * n.velocity * 1.6f;
        }
        fadeEnds(out, sr, 0.0005, 0.03);
        return out;
    };
}

namespace {
// Six square waves at clashing ratios: the metallic shimmer of hats and cymbals.
float metal(std::array<Phasor, 6>& osc, int sr, double scale) {
    static constexpr std::array<double, 6> kHz = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    float x = 0;
    // Adds plus or minus one for each oscillator, so the result after division stays within -1 and
    // 1. The phases belong to the caller and must persist from sample to sample.
    for (size_t k = 0; k < 6; ++k) x += osc[k].step(kHz[k] * scale / sr) < 0.5 ? 1.0f : -1.0f;
    return x / 6.0f;
}
}  // namespace

Instrument hat(double length) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        // Here length is the decay time, not the duration: 0.04 gives a 0.21 s buffer, long enough
        // for the sound to nearly die before the fade.
        Buffer out(samplesFor(length * 5 + 0.01, sr));
        Noise noise(n.seed);
        std::array<Phasor, 6> osc;
        Svf hp;
        hp.set(7500, 0.8, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            float x = 0.6f * metal(osc, sr, 1.7) + 0.5f * noise.next();
            out[i] = hp.highpass(x) * decay(t, length) * n.velocity * 0.8f;
        }
        fadeEnds(out, sr, 0.0003, 0.01);
        return out;
    };
}

Instrument shaker() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(0.14, sr));
        Noise noise(n.seed);
        Svf bp;
        bp.set(6500, 1.1, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            // Rises for 12 ms before it decays, which sounds like grains being thrown instead of
            // struck. The max holds the decay at its start until the rise is over.
            float env = float(std::min(1.0, t / 0.012)) * decay(std::max(0.0, t - 0.012), 0.035);
            out[i] = bp.bandpass(noise.next()) * env * n.velocity * 1.2f;
        }
        fadeEnds(out, sr, 0.0, 0.02);
        return out;
    };
}

Instrument rim() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(0.08, sr));
        Phasor a, b;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            // Two fixed tones with no noise, so hits differ in velocity alone and not in pitch or
            // seed.
            out[i] = (0.7f * sineAt(a.step(1750.0 / sr)) * decay(t, 0.01) +
                      0.5f * sineAt(b.step(520.0 / sr)) * decay(t, 0.018)) *
                     n.velocity;
        }
        fadeEnds(out, sr, 0.0003, 0.01);
        return out;
    };
}

Instrument tom() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(0.7, sr));
        Phasor p;
        Noise noise(n.seed);
        OnePole lp;
        lp.setLowpass(1800, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            // Unlike the kick, follows the note's pitch, starting half as high again and sinking
            // to it.
            float body = sineAt(p.step(n.hz * (1.0 + 0.5 * expNeg(t / 0.04)) / sr)) * decay(t, 0.2);
            out[i] = (body + 0.2f * lp.lowpass(noise.next()) * decay(t, 0.01)) * n.velocity;
        }
        fadeEnds(out, sr, 0.0005, 0.05);
        return out;
    };
}

Instrument timpani() {
    return [](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(1.8, sr));
        Phasor a, b, c;
        Noise noise(n.seed);
        OnePole lp;
        lp.setLowpass(700, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            double bend = 1.0 + 0.03 * expNeg(t / 0.08);
            // The upper partials lie near 1.5 and 2 times the pitch and share its bend. They fade
            // sooner, so the drum darkens as it rings for its fixed 1.8 s.
            float x = sineAt(a.step(n.hz * bend / sr)) * decay(t, 0.7) +
                      0.45f * sineAt(b.step(n.hz * 1.504 * bend / sr)) * decay(t, 0.45) +
                      0.25f * sineAt(c.step(n.hz * 1.988 * bend / sr)) * decay(t, 0.3);
            x += 0.6f * lp.lowpass(noise.next()) * decay(t, 0.02);
            out[i] = x * n.velocity * 0.7f;
        }
        fadeEnds(out, sr, 0.001, 0.2);
        return out;
    };
}

Instrument cymbal(double length) {
    return [=](const NoteSpec& n) {
        const int sr = n.sampleRate;
        Buffer out(samplesFor(length, sr));
        Noise noise(n.seed);
        std::array<Phasor, 6> osc;
        Svf hp, lp;
        hp.set(4500, 0.7, sr);
        lp.set(11000, 0.7, sr);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / sr;
            float x = 0.5f * metal(osc, sr, 1.3) + 0.6f * noise.next();
            // Here length is the whole duration, unlike in hat, and the decay time is a quarter of
            // it. A length of 2 s decays with 0.5 s, and the final fade covers the last 0.6 s.
            float env = float(std::min(1.0, t / 0.002)) * decay(t, length / 4.0);
            out[i] = lp.lowpass(hp.highpass(x)) * env * n.velocity * 0.5f;
        }
        fadeEnds(out, sr, 0.0, length * 0.3);
        return out;
    };
}

}  // namespace instrument

}  // namespace yr::synth
