/*
 * Builds short sound effects sample by sample and returns them as buffers of the requested length
 * and rate. The helpers at the top do the shared work: a throat model driven by keyframe curves,
 * struck tones and noise sweeps that add into a buffer, and a filter pass for loops. An effect
 * layers these with its own oscillators and noise, then sets its peak level last, so layer gains
 * matter only relative to each other. One-shots fade their ends before that step. The two loops
 * skip the fade and instead make their end run on into their start. Noise seeds are fixed numbers,
 * with no state kept between calls.
 */
#include "sound/SoundEffects.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace yr::synth::effects {

namespace {

// A value that moves through keyframes over the sound's length (u in 0..1),
// easing between them.
class Curve {
public:
    // Needs at least one key, since at() reads the first and last, and the keys must be in rising
    // order of position. Before the first key and after the last the value is held.
    Curve(std::initializer_list<std::pair<double, double>> keys) : keys_(keys) {}
    double at(double u) const {
        if (u <= keys_.front().first) return keys_.front().second;
        for (size_t i = 1; i < keys_.size(); ++i) {
            if (u <= keys_[i].first) {
                auto [u0, v0] = keys_[i - 1];
                auto [u1, v1] = keys_[i];
                double x = (u - u0) / std::max(u1 - u0, 1e-9);
                // Smoothstep flattens the slope at both keys, so the value glides through them
                // without a corner. Between {0, 560} and {0.3, 760}, u = 0.075 gives x = 0.25,
                // eased to 0.156, so about 591 instead of the straight line's 610.
                x = x * x * (3 - 2 * x);
                return v0 + (v1 - v0) * x;
            }
        }
        return keys_.back().second;
    }

private:
    std::vector<std::pair<double, double>> keys_;
};

// A small throat: a buzzing source shaped by three vowel resonances. Meows
// and the narrator's babble are this with different shapes.
struct VocalFrame {
    double f0 = 500;
    std::array<double, 3> formant = {800, 1200, 2600};
    std::array<float, 3> gain = {1.0f, 0.6f, 0.25f};
    double amp = 1;
    float breath = 0.08f;
};

// Calls shape(seconds, position 0..1) for the current throat settings and runs a sawtooth plus
// breath noise through three parallel bandpasses. Oscillator and filters keep their state when the
// settings change, so the voice glides on without restarting.
template <class Shape>
Buffer vocal(size_t frames, int sr, uint32_t seed, Shape&& shape) {
    Buffer out(frames);
    Phasor glottis;
    Noise noise(seed);
    std::array<Svf, 3> f;
    VocalFrame v;
    OnePole jitter;
    jitter.setLowpass(30, sr);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        // Settings are refreshed only every 32 samples to save work. Sample 0 always qualifies, so
        // the filters are tuned before their first use. The inner max avoids dividing by zero for
        // a one-sample buffer.
        if (i % 32 == 0) {
            v = shape(t, double(i) / double(std::max<size_t>(frames - 1, 1)));
            for (size_t k = 0; k < 3; ++k) f[k].set(v.formant[k], 6.0 + 2.0 * k, sr);
        }
        // A living voice wavers a little.
        double hz = v.f0 * (1.0 + 0.006 * std::sin(kTau * 5.5 * t) + 0.02 * jitter.lowpass(noise.next()));
        double inc = hz / sr;
        float src = sawAt(glottis.step(inc), inc) + v.breath * noise.next();
        float y = 0;
        // Each band is divided by the same 6, 8 or 10 that set its sharpness above, leaving the
        // balance between bands to gain. Change both places together.
        for (size_t k = 0; k < 3; ++k) y += v.gain[k] * f[k].bandpass(src) / float(6.0 + 2.0 * k);
        out[i] = y * float(v.amp);
    }
    return out;
}

// The curves give pitch, the two lower resonances and loudness over the whole sound. trillUntil is
// a share of the length: up to there loudness flutters between 0.45 and 1, 27 times a second. At 0
// the test never passes and there is no trill.
Buffer meow(size_t frames, int sr, uint32_t seed, const Curve& f0, const Curve& f1, const Curve& f2,
            const Curve& amp, double trillUntil = 0) {
    Buffer b = vocal(frames, sr, seed, [&](double t, double u) {
        VocalFrame v;
        v.f0 = f0.at(u);
        v.formant = {f1.at(u), f2.at(u), 3200 - 400 * u};
        v.amp = amp.at(u);
        // The rolled "rrr" some cats start with.
        if (u < trillUntil) v.amp *= 0.45 + 0.55 * std::pow(0.5 + 0.5 * std::sin(kTau * 27 * t), 2.0);
        v.breath = 0.12f;
        return v;
    });
    fadeEnds(b, sr, 0.003, 0.02);
    normalizePeak(b, 0.85f);
    return b;
}

// One struck tone with a gentle bell colour, for chimes and pick-ups.
void chime(Buffer& out, int sr, double start, double hz, double ring, float gain, double brightness = 1.0) {
    // The tone adds to what is already in the buffer and rings until the buffer ends. A start
    // beyond the end adds nothing.
    size_t from = size_t(start * sr);
    Phasor car, mod;
    for (size_t i = from; i < out.size(); ++i) {
        double t = double(i - from) / sr;
        // Depth of the modulation by an oscillator at twice the pitch. It fades faster than the
        // tone itself, so the strike is bright and the tail nearly a pure sine: with ring 0.1 the
        // depth falls from 1.4 to about 0.5 in 0.03 s.
        double idx = brightness * 1.4 * std::exp(-t / (ring * 0.3));
        double m = mod.step(hz * 2.0 / sr);
        double c = car.step(hz / sr);
        float v = float(std::sin(kTau * c + idx * std::sin(kTau * m)));
        // The 2 ms ramp keeps a tone that starts in mid-buffer from clicking, which fading the
        // buffer's ends could not prevent.
        out[i] += v * gain * decay(t, ring) * float(std::min(1.0, t / 0.002));
    }
}

// A noise band whose centre follows a curve: whooshes and swishes.
void sweep(Buffer& out, int sr, uint32_t seed, double start, double length, const Curve& centre, double q,
           const Curve& amp, float gain) {
    Noise noise(seed);
    Svf bp;
    // The end is cut to the buffer. If the start lies past it the loop never runs, so the unsigned
    // to - from is only evaluated when positive.
    size_t from = size_t(start * sr), to = std::min(out.size(), size_t((start + length) * sr));
    for (size_t i = from; i < to; ++i) {
        double u = double(i - from) / double(std::max<size_t>(to - from, 1));
        // Counting from the sweep's own start makes sure the filter is tuned on its first sample,
        // wherever the sweep begins.
        if ((i - from) % 16 == 0) bp.set(centre.at(u), q, sr);
        out[i] += bp.bandpass(noise.next()) * float(amp.at(u)) * gain;
    }
}

// Runs a loop through filters that remember, starting them on its own end,
// so the last sample leads smoothly into the first.
template <class Process>
Buffer loopFiltered(const Buffer& in, size_t warm, Process&& process) {
    // The last `warm` samples go through process once with the results thrown away, then the whole
    // loop is run for real. process gets the true index both times, so anything but filter memory
    // should be worked out from the index; a running counter would be shifted by the warm-up.
    Buffer out(in.size());
    size_t n = in.size();
    // Without this limit n - warm would wrap around for a loop shorter than the warm-up.
    warm = std::min(warm, n);
    for (size_t i = n - warm; i < n; ++i) process(in[i], i);
    for (size_t i = 0; i < n; ++i) out[i] = process(in[i], i);
    return out;
}

// Loops store their noise up front because the warm-up must hear exactly the samples that later
// end the loop. Noise drawn inside process would differ between the two passes.
Buffer whiteNoise(size_t frames, uint32_t seed) {
    Buffer b(frames);
    Noise n(seed);
    for (float& v : b) v = n.next();
    return b;
}

}  // namespace

// --- Cats ------------------------------------------------------------------------

Buffer catMeow1(size_t frames, int sr) {
    // Pitch rises for the first third and then falls below where it began. Meanwhile the lowest
    // resonance opens from 350 to 900 Hz and closes again as the second drops, which moves the
    // vowel from "ee" through "ah" towards "oh".
    return meow(frames, sr, 101, Curve{{0, 560}, {0.3, 760}, {0.7, 640}, {1, 470}},
                Curve{{0, 350}, {0.15, 450}, {0.4, 900}, {1, 500}}, Curve{{0, 1900}, {0.15, 2300}, {0.4, 1600}, {1, 1000}},
                Curve{{0, 0}, {0.08, 0.6}, {0.2, 1}, {0.7, 0.85}, {1, 0}});
}

Buffer catMeow2(size_t frames, int sr) {
    return meow(frames, sr, 102, Curve{{0, 700}, {0.4, 880}, {1, 760}}, Curve{{0, 400}, {0.5, 800}, {1, 600}},
                Curve{{0, 2400}, {0.5, 1800}, {1, 1400}}, Curve{{0, 0}, {0.1, 1}, {0.6, 0.8}, {1, 0}});
}

Buffer catMeow3(size_t frames, int sr) {
    // The lowest resonance opens twice, at 0.5 and again at the end, where the pitch also reaches
    // its highest point, so the call ends like a question. The first quarter is trilled.
    return meow(frames, sr, 103, Curve{{0, 430}, {0.25, 520}, {0.55, 600}, {0.8, 560}, {1, 700}},
                Curve{{0, 300}, {0.25, 500}, {0.5, 900}, {0.8, 550}, {1, 750}},
                Curve{{0, 1200}, {0.25, 1500}, {0.5, 1500}, {0.8, 950}, {1, 1600}},
                Curve{{0, 0}, {0.05, 0.5}, {0.25, 0.7}, {0.45, 1}, {0.85, 0.8}, {1, 0}}, 0.25);
}

Buffer catBump1(size_t frames, int sr) {
    Buffer b(frames);
    Phasor p;
    Noise noise(201);
    OnePole lp;
    lp.setLowpass(500, sr);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        // The thump drops from 150 Hz towards 60 Hz, passing about 93 Hz after 20 ms. This fast
        // fall is what reads as an impact, and the short dull noise supplies the contact.
        b[i] = sineAt(p.step((60 + 90 * std::exp(-t / 0.02)) / sr)) * decay(t, 0.09) +
               0.6f * lp.lowpass(noise.next()) * decay(t, 0.02);
    }
    fadeEnds(b, sr, 0.0005, 0.03);
    normalizePeak(b, 0.9f);
    return b;
}

Buffer catBump2(size_t frames, int sr) {
    Buffer b(frames);
    Phasor p, knock;
    Noise noise(202);
    Svf wood;
    wood.set(1100, 3.0, sr);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        // A higher drop, 185 to 75 Hz, with a steady 420 Hz knock and noise around 1100 Hz that
        // give it a harder, woodier surface.
        b[i] = sineAt(p.step((75 + 110 * std::exp(-t / 0.02)) / sr)) * decay(t, 0.08) +
               0.5f * sineAt(knock.step(420.0 / sr)) * decay(t, 0.04) +
               0.4f * wood.bandpass(noise.next()) * decay(t, 0.015);
    }
    fadeEnds(b, sr, 0.0005, 0.03);
    normalizePeak(b, 0.9f);
    return b;
}

Buffer catBump3(size_t frames, int sr) {
    Buffer b(frames);
    Phasor p, thud;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        // A springy wobble: the pitch swings around 170 Hz 14 times a second, first up to about
        // 221 Hz, and settles as the exponential dies.
        double hz = 170 * (1 + 0.35 * std::exp(-t / 0.12) * std::sin(kTau * 14 * t));
        b[i] = sineAt(p.step(hz / sr)) * decay(t, 0.13) +
               0.5f * sineAt(thud.step((55 + 70 * std::exp(-t / 0.02)) / sr)) * decay(t, 0.06);
    }
    fadeEnds(b, sr, 0.0005, 0.04);
    normalizePeak(b, 0.9f);
    return b;
}

Buffer catSwipe1(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    sweep(b, sr, 301, 0.0, 0.22, Curve{{0, 9000}, {1, 2200}}, 1.8, Curve{{0, 0}, {0.18, 1}, {1, 0}}, 1.0f);
    Noise noise(302);
    Svf hp;
    hp.set(3000, 0.7, sr);
    // Three scratches 25 ms apart, each up to 30 ms long, so neighbours overlap by 5 ms and must
    // add instead of overwrite.
    for (double at : {0.05, 0.075, 0.1}) {
        size_t from = size_t(at * sr);
        for (size_t i = from; i < std::min(frames, from + size_t(0.03 * sr)); ++i)
            b[i] += 0.5f * hp.highpass(noise.next()) * decay(double(i - from) / sr, 0.004);
    }
    fadeEnds(b, sr, 0.001, 0.03);
    normalizePeak(b, 0.85f);
    return b;
}

Buffer catSwipe2(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    sweep(b, sr, 303, 0.0, 0.14, Curve{{0, 7000}, {1, 2500}}, 1.8, Curve{{0, 0}, {0.25, 1}, {1, 0}}, 0.7f);
    // The second, louder swipe enters 20 ms before the first has ended, so the two join into one
    // back-and-forth movement.
    sweep(b, sr, 304, 0.12, 0.18, Curve{{0, 8500}, {1, 2000}}, 1.8, Curve{{0, 0}, {0.2, 1}, {1, 0}}, 1.0f);
    fadeEnds(b, sr, 0.001, 0.03);
    normalizePeak(b, 0.85f);
    return b;
}

// --- Burgers -----------------------------------------------------------------------

Buffer burgerThrow(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    // The centre climbs to 2800 Hz and falls back, peaking at 0.152 s, close to the loudest point
    // at 0.14 s, like something flying past.
    sweep(b, sr, 401, 0.0, 0.4, Curve{{0, 600}, {0.38, 2800}, {1, 900}}, 2.2, Curve{{0, 0}, {0.35, 1}, {1, 0}}, 1.0f);
    Phasor p;
    for (size_t i = 0; i < std::min(frames, size_t(0.15 * sr)); ++i) {
        double t = double(i) / sr;
        b[i] += 0.15f * sineAt(p.step((260 + 500 * std::min(1.0, t / 0.1)) / sr)) * decay(t, 0.05);
    }
    fadeEnds(b, sr, 0.002, 0.03);
    normalizePeak(b, 0.8f);
    return b;
}

Buffer burgerCollect(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    // C5, G5 and C6 start 60 ms apart, each over the ringing of the one before. The last is
    // loudest and rings longest, which makes it the landing note.
    chime(b, sr, 0.00, midiToHz(72), 0.10, 0.8f);
    chime(b, sr, 0.06, midiToHz(79), 0.10, 0.8f);
    chime(b, sr, 0.12, midiToHz(84), 0.22, 1.0f);
    fadeEnds(b, sr, 0.001, 0.05);
    normalizePeak(b, 0.8f);
    return b;
}

Buffer burgerHit(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    Noise noise(501);
    Svf lp;
    Phasor body, wah;
    Svf wahFilter;
    wahFilter.set(900, 1.5, sr);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        // The splat closes from 2500 Hz towards 300 Hz, near 1100 Hz after 50 ms, so it turns from
        // wet to dull.
        if (i % 16 == 0) lp.set(300 + 2200 * std::exp(-t / 0.05), 0.9, sr);
        float splat = lp.lowpass(noise.next()) * decay(t, 0.06);
        float thump = sineAt(body.step((70 + 150 * std::exp(-t / 0.05)) / sr)) * decay(t, 0.1);
        // A sagging buzz slides from 300 to 150 Hz over 0.3 s. Its envelope rises for 50 ms,
        // holds, and reaches zero at 0.45 s.
        double wahHz = 300 - 150 * std::min(1.0, t / 0.3);
        float w = wahFilter.lowpass(sawAt(wah.step(wahHz / sr), wahHz / sr)) *
                  float(std::min(1.0, t / 0.05) * std::max(0.0, 1.0 - std::max(0.0, t - 0.3) / 0.15));
        b[i] = 0.9f * splat + 0.8f * thump + 0.25f * w;
    }
    fadeEnds(b, sr, 0.0005, 0.04);
    normalizePeak(b, 0.85f);
    return b;
}

Buffer burgerLocking(size_t frames, int sr) {
    Buffer b(frames);
    Phasor a, c;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        b[i] = (sineAt(a.step(1320.0 / sr)) + 0.3f * sineAt(c.step(2640.0 / sr))) * decay(t, 0.01) *
               float(std::min(1.0, t / 0.001));
    }
    fadeEnds(b, sr, 0.0, 0.008);
    // Quiet: it is heard many times over while the count runs.
    normalizePeak(b, 0.4f);
    return b;
}

Buffer burgerLocked(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    // Brightness 0.4 starts the modulation depth at 0.56 instead of 1.4, giving plainer beeps than
    // the other chimes.
    chime(b, sr, 0.00, 1568.0, 0.04, 0.8f, 0.4);
    chime(b, sr, 0.08, 2093.0, 0.12, 1.0f, 0.4);
    fadeEnds(b, sr, 0.001, 0.05);
    normalizePeak(b, 0.75f);
    return b;
}

// --- Menus and pick-ups ---------------------------------------------------------------

Buffer buttonPress(size_t frames, int sr) {
    Buffer b(frames);
    Phasor a, c;
    Noise noise(601);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / sr;
        // The layers die at different speeds, the noise by far the fastest, so it is heard only as
        // the click at the front.
        b[i] = sineAt(a.step(1000.0 / sr)) * decay(t, 0.012) + 0.4f * sineAt(c.step(2000.0 / sr)) * decay(t, 0.008) +
               0.3f * noise.next() * decay(t, 0.0008);
    }
    fadeEnds(b, sr, 0.0003, 0.02);
    normalizePeak(b, 0.6f);
    return b;
}

Buffer select(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    const std::array<int, 4> notes = {79, 83, 86, 91};  // G5 B5 D6 G6
    for (size_t k = 0; k < notes.size(); ++k)
        chime(b, sr, 0.07 * double(k), midiToHz(notes[k]), 0.18 + 0.1 * double(k), k == 3 ? 1.0f : 0.75f);
    // Starts together with the fourth note, at 3 x 0.07 s, and a fifth above it. If the note
    // spacing changes, this time must follow.
    chime(b, sr, 0.21, midiToHz(98), 0.3, 0.15f, 0.3);  // a glint on top
    fadeEnds(b, sr, 0.001, 0.1);
    normalizePeak(b, 0.85f);
    return b;
}

Buffer coinCollect(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    // Oscillator and filter are local to each call, so every tone starts from a fresh state. Pulse
    // and sine read the same phase and stay locked together.
    auto tone = [&](double start, double length, double hz, double ring) {
        Phasor p;
        Svf lp;
        lp.set(5000, 0.7, sr);
        size_t from = size_t(start * sr), to = std::min(frames, size_t((start + length) * sr));
        for (size_t i = from; i < to; ++i) {
            double t = double(i - from) / sr;
            double ph = p.step(hz / sr);
            float v = 0.5f * lp.lowpass(pulseAt(ph, hz / sr, 0.5)) + 0.6f * sineAt(ph);
            b[i] += v * decay(t, ring) * float(std::min(1.0, t / 0.001));
        }
    };
    // The first tone is cut at 0.075 s, well before its ring has died, as the second takes over
    // from 0.07 s. The step from 988 to 1319 Hz is a fourth upwards.
    tone(0.0, 0.075, 988.0, 0.2);
    tone(0.07, 0.35, 1319.0, 0.11);
    fadeEnds(b, sr, 0.0005, 0.05);
    normalizePeak(b, 0.8f);
    return b;
}

Buffer goldenBurgerCollect(size_t frames, int sr) {
    Buffer b(frames, 0.0f);
    const std::array<int, 4> notes = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (size_t k = 0; k < notes.size(); ++k)
        chime(b, sr, 0.08 * double(k), midiToHz(notes[k]), k == 3 ? 0.3 : 0.12, k == 3 ? 1.0f : 0.8f);
    // Two quiet glints, a fifth and an octave above the last note. The first shares that note's
    // start at 3 x 0.08 s, so it depends on the spacing above.
    chime(b, sr, 0.24, midiToHz(103), 0.25, 0.2f, 0.3);
    chime(b, sr, 0.30, midiToHz(108), 0.2, 0.12f, 0.3);
    fadeEnds(b, sr, 0.001, 0.12);
    normalizePeak(b, 0.85f);
    return b;
}

// --- Loops -----------------------------------------------------------------------------

Buffer yarnRoll(size_t frames, int sr) {
    const double length = double(frames) / sr;
    Buffer white = whiteNoise(frames, 701);
    float brown = 0;
    OnePole lp;
    lp.setLowpass(300, sr);
    Svf fuzz;
    fuzz.set(2000, 0.8, sr);
    // Modulation at whole cycles per loop, so the loop point is invisible.
    const double roll = std::max(1.0, std::round(5.0 * length)) / length;
    // For a 3 s loop, 2.5 x 3 = 7.5 cycles rounds to 8, so the rate becomes 2.67 a second. The
    // minimum of one cycle keeps very short loops from losing the movement.
    const double wobble = std::max(1.0, std::round(2.5 * length)) / length;
    Buffer b = loopFiltered(white, size_t(sr / 2), [&](float x, size_t i) {
        double t = double(i) / sr;
        // A leaky running sum that turns white noise into a low rumble. It lives outside the
        // lambda so the warm-up carries over. The factors are per sample, so the tone depends on
        // the sample rate.
        brown = 0.985f * brown + 0.05f * x;
        float rumble = lp.lowpass(brown);
        // Squaring a sine doubles its rate, so the 0.5 is needed to get `roll` swells a second.
        // Loudness moves between 0.65 and 1.
        float amp = float(0.65 + 0.35 * std::pow(std::sin(kTau * 0.5 * roll * t), 2.0));
        float hair = fuzz.bandpass(x) * float(0.5 + 0.5 * std::sin(kTau * wobble * t));
        return rumble * amp + 0.05f * hair;
    });
    normalizePeak(b, 0.6f);
    return b;
}

Buffer racerPurr(size_t frames, int sr) {
    const double length = double(frames) / sr;
    Buffer white = whiteNoise(frames, 801);
    OnePole noiseTone;
    noiseTone.setLowpass(350, sr);
    Svf bodyTone;
    bodyTone.set(250, 0.8, sr);
    const double purr = std::max(1.0, std::round(25.0 * length)) / length;  // pulses a second
    const double breath = 1.0 / length;  // in and out once per loop
    Buffer b = loopFiltered(white, size_t(sr / 4), [&](float x, size_t i) {
        double t = double(i) / sr;
        // The phase comes from the index, not from a running oscillator, so the warm-up pass
        // cannot shift it. purr x length is a whole number, so the sawtooth also closes exactly at
        // the loop point.
        double ph = purr * 2.0 * t;
        ph -= std::floor(ph);
        float buzz = bodyTone.lowpass(sawAt(ph, purr * 2.0 / sr));
        // The cube narrows each pulse: midway between peak and trough it is already down to 0.125,
        // leaving distinct throbs instead of a smooth tremolo.
        float pulse = float(std::pow(0.5 + 0.5 * std::cos(kTau * purr * t), 3.0));
        float swell = float(0.75 + 0.25 * std::cos(kTau * breath * t));
        return (0.7f * buzz + 0.8f * noiseTone.lowpass(x)) * pulse * swell;
    });
    normalizePeak(b, 0.7f);
    return b;
}

Buffer narratorBabble(size_t frames, int sr) {
    // Nonsense syllables in a bright, bouncy voice: vowel, pitch and length
    // drawn once from a fixed seed.
    struct Syllable {
        // Start and length are in seconds, f0 in Hz, and vowel is a row of kVowel below.
        double start, length, f0;
        int vowel;
        bool hiss;
    };
    static constexpr std::array<std::array<double, 3>, 5> kVowel = {{
        {800, 1200, 2600}, {500, 1900, 2600}, {330, 2300, 3000}, {520, 920, 2500}, {370, 820, 2400}}};
    const double total = double(frames) / sr;
    Noise pick(901);
    std::vector<Syllable> syllables;
    double t = 0.02;
    // Draws follow a fixed order, so an extra one would change every later syllable. The length
    // check inside the loop keeps the last syllable 0.03 s clear of the end. A very short buffer
    // gets no syllables and no voice.
    while (t < total - 0.12) {
        double len = 0.075 + 0.06 * pick.unit();
        // The remainder keeps the index within the five rows even if the draw comes out as exactly
        // 1.
        int vowel = int(pick.unit() * 5) % 5;
        double f0 = 290 * (0.85 + 0.4 * pick.unit());
        bool hiss = pick.unit() < 0.3;
        if (t + len > total - 0.03) break;
        syllables.push_back({t, len, f0, vowel, hiss});
        t += len + 0.018 + 0.03 * pick.unit();
    }
    // The window reaches 5 ms before and 20 ms after a syllable, while gaps can be as short as 18
    // ms. Where two windows overlap the earlier syllable wins, so its tail finishes first.
    auto at = [&](double time) -> const Syllable* {
        for (const Syllable& s : syllables)
            if (time >= s.start - 0.005 && time < s.start + s.length + 0.02) return &s;
        return nullptr;
    };
    Buffer b = vocal(frames, sr, 902, [&](double time, double) {
        VocalFrame v;
        const Syllable* s = at(time);
        if (!s) {
            v.amp = 0;
            return v;
        }
        // u runs past 1 to cover the tail after the nominal length; a 0.1 s syllable reaches 1.2
        // exactly 20 ms after its end.
        double u = std::clamp((time - s->start) / s->length, 0.0, 1.2);
        v.f0 = s->f0 * (1.0 + 0.08 * (0.5 - u));  // each syllable falls a little
        // Raising all resonances by 15% suggests a smaller throat; 800 Hz becomes 920.
        for (size_t k = 0; k < 3; ++k) v.formant[k] = kVowel[size_t(s->vowel)][k] * 1.15;
        // Loudness rises over the first 15%, holds until u = 0.9 and falls to zero at 1.2.
        v.amp = std::min(1.0, u / 0.15) * std::clamp((1.2 - u) / 0.3, 0.0, 1.0);
        // A strong burst of breath during the rise stands in for a consonant in front of the
        // vowel.
        v.breath = s->hiss && u < 0.15 ? 0.9f : 0.06f;
        return v;
    });
    fadeEnds(b, sr, 0.002, 0.02);
    normalizePeak(b, 0.8f);
    return b;
}

}  // namespace yr::synth::effects
