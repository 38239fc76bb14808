/*
 * Turns music written as short text patterns into the samples of a seamless loop. The writing
 * functions split the text into tokens and append hits to a Song::Part; those that follow harmony
 * take the ChordSpan list made by progression(). Song::render() then has each part's instrument
 * play its hits, mixes them at positions wrapped into the loop, and adds echo and reverb that are
 * already ringing when the loop starts. It reads the parts as they stand, so they must be written
 * before it is called. Bad note or chord names throw std::invalid_argument while a part is being
 * written.
 */
#include "sound/Music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace yr::synth {

namespace {

// Words split by blanks; a bar line "|" is always a word of its own.
std::vector<std::string_view> tokens(std::string_view s) {
    // The words are views into s, so the text must outlive them.
    std::vector<std::string_view> out;
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && blank(s[i])) ++i;
        // A bar line needs no blanks around it: "C|G" gives "C", "|" and "G".
        if (i < s.size() && s[i] == '|') {
            out.push_back(s.substr(i++, 1));
            continue;
        }
        size_t j = i;
        while (j < s.size() && !blank(s[j]) && s[j] != '|') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Reads a letter and its accidentals and reports their length in used, so the caller can go on
// with the rest of the symbol. The result wraps into 0 to 11: Cb gives 11, B# gives 0.
int pitchClass(std::string_view s, size_t& used) {
    static constexpr int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::invalid_argument("bad note name '" + std::string(s) + "'");
    int pc = kBase[s[0] - 'A'];
    used = 1;
    while (used < s.size() && (s[used] == '#' || s[used] == 'b')) pc += s[used++] == '#' ? 1 : -1;
    return (pc % 12 + 12) % 12;
}

// Shapes of chord qualities, the root first.
const std::map<std::string, std::vector<int>, std::less<>>& qualities() {
    // The order within a shape matters: bassline() reads entry 1 as the third and entry 3 as the
    // seventh. std::less<> lets find() take a string_view without making a string.
    static const std::map<std::string, std::vector<int>, std::less<>> q = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},     {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},    {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},     {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},      {"add9", {0, 4, 7, 14}},   {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},
        {"m9", {0, 3, 7, 10, 14}}, {"9", {0, 4, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}}, {"7sus4", {0, 5, 7, 10}},
        {"madd9", {0, 3, 7, 14}},
    };
    return q;
}

// Every place a tone may sit between two notes: lets voicings move by the
// smallest steps from one chord to the next.
std::vector<int> voice(const Chord& c, int low, int high, const std::vector<int>& previous) {
    std::vector<int> out;
    // The first chord gathers around the middle of the range, later ones around the average of the
    // previous voicing.
    double centre = previous.empty() ? (low + high) / 2.0 : 0.0;
    if (!previous.empty()) {
        for (int p : previous) centre += p;
        centre /= double(previous.size());
    }
    // Each tone takes the free note of its pitch class with the lowest score. In the range 48 to
    // 72, C major first becomes 55 60 64. F major after it becomes 57 60 65: F takes 65, one step
    // from 64 (score 0.6), rather than 53, two steps from 55 (1.2).
    for (int iv : c.intervals) {
        int pc = (c.root + iv) % 12;
        int best = -1;
        double bestScore = 1e9;
        for (int m = low; m <= high; ++m) {
            if (m % 12 != pc) continue;
            double score = std::fabs(m - centre);
            // Prefer staying near a tone of the previous voicing.
            for (int p : previous) score = std::min(score, std::fabs(double(m - p)) * 0.6);
            if (score < bestScore && std::find(out.begin(), out.end(), m) == out.end()) {
                bestScore = score;
                best = m;
            }
        }
        // A tone with no free note in the range is left out, so a range narrower than an octave
        // can thin the chord.
        if (best >= 0) out.push_back(best);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The chord's tones stacked upwards from the first of them at or above `base`.
int chordTone(const Chord& c, int index, int base) {
    int n = int(c.intervals.size());
    // Rounds down for negative indexes too, so they step below the root. For C major with base 60,
    // index 4 is octave 1 and tone 1, giving 76; index -1 is octave -1 and tone 2, giving 55.
    int octave = index >= 0 ? index / n : -((-index + n - 1) / n);
    int k = index - octave * n;
    int rootMidi = base + ((c.root - base) % 12 + 12) % 12;
    return rootMidi + c.intervals[size_t(k)] + 12 * octave;
}

float strength(char c) {
    switch (c) {
        case 'x': return 1.0f;
        case 'o': return 0.65f;
        case 'g': return 0.35f;
        // Holds, rests and bar lines all end here as silence.
        default: return 0.0f;
    }
}

}  // namespace

int parseNote(std::string_view name) {
    static constexpr int kNatural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("bad note name '" + std::string(name) + "'");
    int midi = kNatural[name[0] - 'A'];
    size_t i = 1;
    // Accidentals may cross an octave: Cb4 is B3, B#3 is C4.
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) midi += name[i] == '#' ? 1 : -1;
    std::string_view rest = name.substr(i);
    if (rest.empty()) throw std::invalid_argument("note '" + std::string(name) + "' has no octave");
    int octave = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') throw std::invalid_argument("bad octave in '" + std::string(name) + "'");
        octave = octave * 10 + (c - '0');
    }
    // Octaves start at C and C4 is 60, so A4 is 9 + 12 * 5 = 69.
    return midi + 12 * (octave + 1);
}

Chord parseChord(std::string_view symbol) {
    Chord c;
    size_t slash = symbol.find('/');
    std::string_view main = symbol.substr(0, slash);
    size_t used = 0;
    c.root = pitchClass(main, used);
    // What follows the root's accidentals must match a quality exactly: "Ebm7" looks up "m7", and
    // a bare "C" looks up the empty name, the major triad.
    auto it = qualities().find(main.substr(used));
    if (it == qualities().end()) throw std::invalid_argument("unknown chord '" + std::string(symbol) + "'");
    c.intervals = it->second;
    // Without a slash the bass is the root; "C/G" keeps root 0 and sets bass 7.
    c.bass = c.root;
    if (slash != std::string_view::npos) {
        size_t u = 0;
        c.bass = pitchClass(symbol.substr(slash + 1), u);
    }
    return c;
}

// --- Song --------------------------------------------------------------------

Song::Song(double bpm, int beatsPerBar, int bars, int sampleRate)
    : bpm_(bpm), beatsPerBar_(beatsPerBar), bars_(bars), sampleRate_(sampleRate) {}

Song::Part& Song::part(std::string name, Instrument instrument, float gain, float reverb, float echo) {
    parts_.push_back(Part{std::move(name), std::move(instrument), gain, reverb, echo, {}});
    // Refers to the stored part, so the writing functions add their hits straight to the song.
    return parts_.back();
}

size_t Song::frames() const { return size_t(std::llround(seconds() * sampleRate_)); }

namespace {

// Runs a loop through a filter with memory so that its start hears the end:
// the filter is first fed the loop's last `warm` samples.
template <class Process>
Buffer loopThrough(const Buffer& in, size_t warm, Process&& process) {
    Buffer out(in.size());
    size_t n = in.size();
    // A loop shorter than the warm-up is fed through once in full.
    warm = std::min(warm, n);
    // The results are dropped here; what counts is the state left in process, which the second
    // pass carries on from.
    for (size_t i = n - warm; i < n; ++i) process(in[i]);
    for (size_t i = 0; i < n; ++i) out[i] = process(in[i]);
    return out;
}

}  // namespace

std::vector<float> Song::render() const {
    const size_t n = frames();
    Buffer dry(n, 0.0f), room(n, 0.0f), echoSend(n, 0.0f);
    const double secondsPerBeat = 60.0 / bpm_;

    for (size_t p = 0; p < parts_.size(); ++p) {
        const Part& part = parts_[p];
        // Identical notes sound identical, so each is made once.
        std::map<std::tuple<int, long, int>, Buffer> cache;
        for (size_t h = 0; h < part.hits.size(); ++h) {
            const Hit& hit = part.hits[h];
            // Seeded from the positions of part and hit, so the same song renders the same way
            // each time, while inserting a hit changes the nudges of those after it.
            uint32_t jitter = hashSeed(seed, uint32_t(p), uint32_t(h));
            Noise nudge(jitter);
            double beat = hit.beat;
            double units = beat / swingUnit;
            // Only beats on an odd multiple of swingUnit are delayed. With swingUnit 0.5 and swing
            // 0.2, beat 1.5 is unit 3 and moves to 1.6; beats 1 and 0.25 stay.
            if (swing > 0 && std::fabs(units - std::round(units)) < 1e-6 && (long(std::llround(units)) & 1))
                beat += swing * swingUnit;
            // Timing draws from the noise before velocity does; swapping the two would change how
            // every humanized song sounds.
            double t = beat * secondsPerBeat + humanizeSeconds * nudge.next();
            float vel = std::clamp(hit.velocity * (1.0f + humanizeVelocity * nudge.next()), 0.05f, 1.0f);
            // Notes are made at a few strengths (which colour them) and
            // scaled to the exact one, so most are made once and reused.
            int velStep = std::max(1, int(std::lround(vel * 8)));
            // Makes up for the rounding to eighths: 0.7 is played as step 6, or 0.75, and scaled
            // by 0.933. The step is at least 1, so this does not divide by zero.
            float level = vel / (float(velStep) / 8.0f);
            long heldSamples = std::lround(hit.beats * secondsPerBeat * sampleRate_);
            // Whole hundredths of a semitone give the cache an exact key and still tell 60 from
            // 60.5.
            int cents = int(std::lround(hit.midi * 100));
            auto key = std::make_tuple(cents, heldSamples, velStep);
            auto found = cache.find(key);
            if (found == cache.end()) {
                NoteSpec spec;
                spec.hz = midiToHz(hit.midi);
                spec.seconds = double(heldSamples) / sampleRate_;
                spec.velocity = float(velStep) / 8.0f;
                spec.sampleRate = sampleRate_;
                // Seeded by part and pitch rather than by hit, since one cached buffer serves many
                // hits.
                spec.seed = hashSeed(seed, uint32_t(p) + 101, uint32_t(cents));
                found = cache.emplace(key, part.instrument(spec)).first;
            }
            long start = std::lround(t * sampleRate_);
            // A nudge can put the first beat before zero, and % keeps the sign in C++, so n is
            // added before the second remainder. A start of -50 lands 50 samples before the loop's
            // end.
            size_t offset = size_t(((start % long(n)) + long(n)) % long(n));
            float gain = part.gain * level;
            mixWrapped(dry, offset, found->second, gain);
            if (part.reverb > 0) mixWrapped(room, offset, found->second, gain * part.reverb);
            if (part.echo > 0) mixWrapped(echoSend, offset, found->second, gain * part.echo);
        }
    }

    // Echoes: a feedback delay, its repeats only, also sent into the room.
    size_t delay = size_t(std::max(1.0, echoBeats * secondsPerBeat * sampleRate_));
    Buffer line(delay, 0.0f);
    size_t pos = 0;
    OnePole echoTone;
    echoTone.setLowpass(3500, sampleRate_);
    float fb = echoFeedback;
    Buffer echoes = loopThrough(echoSend, size_t(sampleRate_) * 6, [&](float x) {
        float y = line[pos];
        // The oldest sample is read before this overwrites it, and only that sample is returned.
        // The first repeat therefore comes back unchanged one delay later, and each further one is
        // duller and scaled by fb.
        line[pos] = x + echoTone.lowpass(y) * fb;
        if (++pos == delay) pos = 0;
        return y;
    });
    // Has to happen before the reverb runs, or the echoes would stay out of the room sound.
    for (size_t i = 0; i < n; ++i) room[i] += echoes[i] * 0.3f;

    Reverb reverb(sampleRate_, roomSize, roomDamping);
    Buffer wet = loopThrough(room, size_t(sampleRate_) * 5, [&](float x) { return reverb.process(x); });

    Buffer mix(n);
    double mean = 0;
    for (size_t i = 0; i < n; ++i) {
        mix[i] = dry[i] + echoes[i] * 0.6f + wet[i] * roomLevel;
        mean += mix[i];
    }
    mean /= double(std::max<size_t>(n, 1));
    // Takes out any constant offset before the level is set, so that loudness applies to the
    // centred signal.
    for (float& v : mix) v -= float(mean);
    normalizeLoudness(mix, loudness);
    return mix;
}

// --- Writing parts -----------------------------------------------------------

void melody(Song::Part& part, std::string_view notes, double stepBeats, double startBeat, float velocity,
            int transpose) {
    double beat = startBeat;
    // The note that "-" lengthens, or null after a rest. It is taken anew after each push_back,
    // which may move the stored hits.
    Hit* open = nullptr;
    for (std::string_view tok : tokens(notes)) {
        // Bar lines are only for the reader and take no time. With half-beat steps, "C4 - | . E4"
        // holds C4 for one beat, rests at 1 and plays E4 at 1.5.
        if (tok == "|") continue;
        if (tok == "-") {
            if (open) open->beats += stepBeats;
        } else if (tok == ".") {
            open = nullptr;
        } else {
            float v = velocity;
            if (tok[0] == '>') {
                // An accent is capped at full strength, so parts already written loud gain less
                // from it.
                v = std::min(1.0f, velocity * 1.25f);
                tok.remove_prefix(1);
            } else if (tok[0] == '_') {
                v = velocity * 0.6f;
                tok.remove_prefix(1);
            }
            part.hits.push_back(Hit{beat, stepBeats, double(parseNote(tok) + transpose), v});
            open = &part.hits.back();
        }
        beat += stepBeats;
    }
}

std::vector<ChordSpan> progression(std::string_view bars, int beatsPerBar, double startBeat) {
    std::vector<ChordSpan> out;
    double barStart = startBeat;
    std::vector<std::string_view> inBar;
    auto flush = [&] {
        // An empty bar takes no time, so a leading or doubled bar line does no harm.
        if (inBar.empty()) return;
        // The chords of a bar share it equally. In four beats, "C | F G" gives C four beats from
        // 0, F two from 4 and G two from 6.
        double each = double(beatsPerBar) / double(inBar.size());
        for (size_t i = 0; i < inBar.size(); ++i)
            out.push_back(ChordSpan{barStart + each * double(i), each, parseChord(inBar[i])});
        inBar.clear();
        barStart += beatsPerBar;
    };
    for (std::string_view tok : tokens(bars)) {
        if (tok == "|")
            flush();
        else
            inBar.push_back(tok);
    }
    // The last bar may end without a bar line.
    flush();
    return out;
}

std::vector<ChordSpan> repeated(const std::vector<ChordSpan>& chords, int times) {
    if (chords.empty()) return {};
    // One round lasts from the first chord's start to the last one's end, so the chords must be in
    // time order.
    double length = chords.back().beat + chords.back().beats - chords.front().beat;
    std::vector<ChordSpan> out;
    for (int t = 0; t < times; ++t)
        for (ChordSpan c : chords) {
            c.beat += length * t;
            out.push_back(c);
        }
    return out;
}

void sustainChords(Song::Part& part, const std::vector<ChordSpan>& chords, int lowMidi, int highMidi,
                   float velocity) {
    std::vector<int> previous;
    for (const ChordSpan& span : chords) {
        // Each voicing feeds the next, which keeps the movement between chords small.
        previous = voice(span.chord, lowMidi, highMidi, previous);
        for (int m : previous) part.hits.push_back(Hit{span.beat, span.beats, double(m), velocity});
    }
}

void strum(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
           int lowMidi, int highMidi, float velocity, double spreadBeats) {
    // Needs at least one token, as the steps are taken modulo their count. A "|" is not skipped
    // here but counts as a silent step.
    std::vector<std::string_view> steps = tokens(pattern);
    std::vector<int> previous;
    for (const ChordSpan& span : chords) {
        previous = voice(span.chord, lowMidi, highMidi, previous);
        // The pattern starts again with each chord and is cut where the chord ends; the small
        // tolerance stops rounding from adding a step there.
        for (size_t s = 0; s * stepBeats < span.beats - 1e-9; ++s) {
            std::string_view tok = steps[s % steps.size()];
            float k = strength(tok[0]);
            if (k <= 0) continue;
            // Hold until the next struck step or the end of the chord.
            double held = stepBeats;
            for (size_t u = s + 1; u * stepBeats < span.beats - 1e-9 && steps[u % steps.size()] == "-"; ++u)
                held += stepBeats;
            // Tones are sorted upwards, so the spread delays each one a little more than the one
            // below it.
            for (size_t i = 0; i < previous.size(); ++i)
                part.hits.push_back(Hit{span.beat + s * stepBeats + spreadBeats * double(i), held,
                                        double(previous[i]), velocity * k});
        }
    }
}

namespace {

// Plays a step pattern over each chord of a progression, starting again with
// every chord: "-" holds the last note one step longer, "." rests, and any
// other token is a note whose pitch `pitch(chord, token)` gives.
template <class Pitch>
void overChords(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
                float velocity, Pitch pitch) {
    std::vector<std::string_view> steps = tokens(pattern);
    for (const ChordSpan& span : chords) {
        // Reset for each chord, so a "-" at the start of the pattern cannot lengthen a note of the
        // chord before.
        Hit* open = nullptr;
        for (size_t s = 0; s * stepBeats < span.beats - 1e-9; ++s) {
            std::string_view tok = steps[s % steps.size()];
            if (tok == "-") {
                if (open) open->beats += stepBeats;
                continue;
            }
            open = nullptr;
            if (tok == ".") continue;
            part.hits.push_back(Hit{span.beat + s * stepBeats, stepBeats, double(pitch(span.chord, tok)), velocity});
            open = &part.hits.back();
        }
    }
}

}  // namespace

void arpeggio(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
              int baseMidi, float velocity) {
    overChords(part, chords, pattern, stepBeats, velocity, [&](const Chord& c, std::string_view tok) {
        // Tokens are tone numbers: "0 1 2 3" over C major with base 60 plays 60 64 67 72. A word
        // that is not a number makes std::stoi throw.
        return chordTone(c, std::stoi(std::string(tok)), baseMidi);
    });
}

void bassline(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
              int baseMidi, float velocity) {
    overChords(part, chords, pattern, stepBeats, velocity, [&](const Chord& c, std::string_view tok) {
        // Both roots are moved into the octave that starts at baseMidi. For C/G with base 36 the
        // bass is 43 and the chord root 36, so R plays 43 and 8 plays 55, while 3 plays 40 and L
        // plays 31, below the base.
        const int root = baseMidi + ((c.bass - baseMidi) % 12 + 12) % 12;
        const int chordRoot = baseMidi + ((c.root - baseMidi) % 12 + 12) % 12;
        switch (tok[0]) {
            case 'R': return root;
            case '3': return chordRoot + (c.intervals.size() > 1 ? c.intervals[1] : 4);
            case '5': return chordRoot + 7;
            // Chords of three tones have no seventh and play the octave instead.
            case '7': return chordRoot + (c.intervals.size() > 3 ? c.intervals[3] : 12);
            case '8': return root + 12;
            case 'L': return chordRoot - 5;
            default: throw std::invalid_argument("bad bass step '" + std::string(tok) + "'");
        }
    });
}

void rhythm(Song::Part& part, std::string_view pattern, double stepBeats, double fromBeat, double toBeat, double midi,
            float velocity) {
    std::vector<std::string_view> steps = tokens(pattern);
    if (steps.empty()) return;
    size_t s = 0;
    // The pattern runs on across the whole stretch without restarting at bars, and toBeat itself
    // is left out. "x . g ." in half beats from 0 to 4 strikes at 0, 1, 2 and 3, alternately at
    // full strength and 0.35.
    for (double beat = fromBeat; beat < toBeat - 1e-9; beat += stepBeats, ++s) {
        float k = strength(steps[s % steps.size()][0]);
        if (k > 0) part.hits.push_back(Hit{beat, stepBeats, midi, velocity * k});
    }
}

}  // namespace yr::synth
