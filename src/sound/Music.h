#pragma once
// A tiny sequencer for the soundtracks: a song is a tempo, a metre, a number
// of bars and a set of parts, each an instrument with its notes. Parts are
// written in a compact text notation:
//
//   melody   "E5 - D5 C5 | G4 - - . "  one token per step: a note, "-" holds
//            the previous note one more step, "." rests, "|" is only for the
//            reader. ">" before a note accents it, "_" softens it.
//   chords   "G | D/F# | Em | C D"    one bar per "|"; chords share a bar
//            evenly. Qualities: m 7 maj7 m7 6 m6 sus2 sus4 add9 dim aug m9 9.
//   patterns arpeggio "0 1 2 1" (chord tones upwards from a base note),
//            bass "R . 5 8" (R root, 3 5 7 chord tones, 8 octave, L fifth
//            below), rhythm "x . o g" (x full, o medium, g ghost).
//
// The whole song is one seamless loop: notes and echoes that ring past the
// last bar continue at the first.
#include <string>
#include <string_view>
#include <vector>

#include "sound/Synth.h"

namespace yr::synth {

struct Hit {
    double beat = 0;
    double beats = 1;  // held length
    double midi = 60;
    float velocity = 0.8f;
};

struct Chord {
    int root = 0;                // pitch class, 0 = C
    std::vector<int> intervals;  // semitones above the root, the root (0) first
    int bass = 0;                // pitch class of the lowest note (slash chords)
};

struct ChordSpan {
    double beat = 0;
    double beats = 4;
    Chord chord;
};

// Parses one chord symbol ("F#m7", "D/F#"); throws std::invalid_argument on
// a symbol it does not know, which is a fault in the tune's source.
Chord parseChord(std::string_view symbol);
// Parses a note name ("C4", "F#5", "Bb3") to a MIDI number (C4 = 60).
int parseNote(std::string_view name);

class Song {
public:
    struct Part {
        std::string name;
        Instrument instrument;
        float gain = 1.0f;
        float reverb = 0.2f;  // send to the room
        float echo = 0.0f;    // send to the echo
        std::vector<Hit> hits;
    };

    Song(double bpm, int beatsPerBar, int bars, int sampleRate);

    Part& part(std::string name, Instrument instrument, float gain, float reverb = 0.2f, float echo = 0.0f);

    double bpm() const { return bpm_; }
    int beatsPerBar() const { return beatsPerBar_; }
    int bars() const { return bars_; }
    int sampleRate() const { return sampleRate_; }
    double beats() const { return double(bars_) * beatsPerBar_; }
    double seconds() const { return beats() * 60.0 / bpm_; }
    size_t frames() const;

    // Offbeats come late by this fraction of `swingUnit` beats (0.5: eighths).
    double swing = 0.0;
    double swingUnit = 0.5;
    // Random nudges per note, deterministic: timing in seconds, velocity share.
    double humanizeSeconds = 0.004;
    float humanizeVelocity = 0.08f;
    float roomSize = 0.6f, roomDamping = 0.5f, roomLevel = 0.9f;
    double echoBeats = 0.75;
    float echoFeedback = 0.35f;
    float loudness = 0.16f;  // target RMS of the finished loop
    uint32_t seed = 1;

    std::vector<float> render() const;

    const std::vector<Part>& parts() const { return parts_; }

private:
    double bpm_;
    int beatsPerBar_, bars_, sampleRate_;
    std::vector<Part> parts_;
};

// --- Writing parts -----------------------------------------------------------

// Steps of `stepBeats` from `startBeat`.
void melody(Song::Part& part, std::string_view notes, double stepBeats, double startBeat = 0, float velocity = 0.8f,
            int transpose = 0);
std::vector<ChordSpan> progression(std::string_view bars, int beatsPerBar, double startBeat = 0);
// Repeats a progression to fill `times` rounds.
std::vector<ChordSpan> repeated(const std::vector<ChordSpan>& chords, int times);
// Held chords, voiced between the two notes and led smoothly from chord to chord.
void sustainChords(Song::Part& part, const std::vector<ChordSpan>& chords, int lowMidi, int highMidi,
                   float velocity = 0.6f);
// The chord struck on every "x"/"o" of a pattern that restarts with each chord.
void strum(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
           int lowMidi, int highMidi, float velocity = 0.6f, double spreadBeats = 0.0);
void arpeggio(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
              int baseMidi, float velocity = 0.6f);
void bassline(Song::Part& part, const std::vector<ChordSpan>& chords, std::string_view pattern, double stepBeats,
              int baseMidi, float velocity = 0.8f);
// A rhythm repeated from `fromBeat` up to `toBeat`, on one pitch.
void rhythm(Song::Part& part, std::string_view pattern, double stepBeats, double fromBeat, double toBeat,
            double midi = 60, float velocity = 0.8f);

}  // namespace yr::synth
