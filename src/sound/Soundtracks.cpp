// The six level soundtracks. Each is one seamless loop with its own tempo,
// key, metre and band, so a player knows the level by ear:
//   foot hills    G major, 112 bpm, 4/4: guitar, flute, shaker
//   shave ice     D major, 144 bpm, 3/4 waltz: celesta, marimba, pizzicato
//   pike lake     F major,  84 bpm, swung 4/4: electric piano, kalimba echoes
//   doggo peak    A major, 150 bpm, 4/4: chip lead and bass, snappy kit
//   final castle  D minor, 104 bpm, 4/4: harpsichord, organ, strings, timpani
//   Rad Ivo       C minor, 128 bpm, 4/4: saw lead, choir, pulsing bass
#include "sound/Soundtracks.h"

namespace yr::synth {

namespace in = instrument;

namespace {
// Shared by the six songs and lower than the rate of the effects: a 30 second loop takes 960000
// frames here against 1323000 at 44100 Hz. Nothing above 16000 Hz can be represented, which the
// instruments take into account when they drop high partials.
constexpr int kRate = 32000;
}

// Sixteen bars of four beats make 64 beats, about 34.3 s at 112 bpm. Two eight-bar halves share
// the melody, guitar and bass, and the strings join for the second half.
Song footHillsSong() {
    Song s(112, 4, 16, kRate);
    s.seed = 11;
    s.roomSize = 0.55f;
    auto a = progression("G | D/F# | Em | C | G | D/F# | C | D |", 4);
    // The last argument places this half at beat 32, right after eight bars of four beats. It has
    // to agree with the length of the first half, or the chords would overlap or leave a gap.
    auto b = progression("C | D | Bm | Em | C | D | Am7 | D7 |", 4, 32);
    auto all = a;
    // Appending is enough to join the halves, because the chords of the second one already carry
    // their own start beats.
    all.insert(all.end(), b.begin(), b.end());

    // Each bar spells eight steps of half a beat, with dashes and dots taking a step too, so four
    // rows of four bars fill the same 64 beats as the chords. Adding or dropping a step would
    // shift what follows against the harmony.
    melody(s.part("flute", in::flute(), 0.55f, 0.3f),
           "B4 - D5 - G5 - F#5 E5 | D5 - - - A4 - F#4 A4 | G4 - B4 - E5 - D5 B4 | C5 - - - . . B4 A4 |"
           "B4 - D5 - G5 - A5 B5 | A5 - F#5 - D5 - E5 F#5 | G5 - E5 - C5 - E5 D5 | D5 - - - - - . . |"
           "E5 - - - G5 - - - | F#5 - - - A5 - - - | B5 - A5 - F#5 - D5 - | E5 - - - - - . . |"
           "E5 - G5 - C6 - B5 A5 | A5 - F#5 - D5 - F#5 A5 | G5 - E5 - F#5 - - - | D5 - - - . . . A4 |",
           0.5, 0, 0.75f);
    arpeggio(s.part("guitar", in::pluck(0.45f, 1.4), 0.9f, 0.25f), all, "0 1 2 3 2 1 2 1", 0.5, 55, 0.7f);
    bassline(s.part("bass", in::softBass(), 0.55f, 0.05f), all, "R 5 8 5", 1.0, 40, 0.8f);
    sustainChords(s.part("strings", in::strings(0.5), 0.35f, 0.4f), b, 57, 72, 0.5f);

    rhythm(s.part("kick", in::kick(0.7), 0.55f, 0.05f), "x . . . x . . .", 0.5, 0, s.beats());
    rhythm(s.part("rim", in::rim(), 0.5f, 0.2f), ". . x . . . x .", 0.5, 0, s.beats());
    // Four steps of a quarter beat make a one-beat figure, repeated until the end of the song,
    // while the kick and rim figures span a whole bar.
    rhythm(s.part("shaker", in::shaker(), 0.3f, 0.1f), "g g o g", 0.25, 0, s.beats());
    return s;
}

// Twenty-four bars of three beats make 72 beats, exactly 30 s at 144 bpm. The first sixteen bars
// are the main tune and the last eight a bridge, marked by the added pad.
Song shaveIceSong() {
    Song s(144, 3, 24, kRate);
    s.seed = 23;
    s.roomSize = 0.75f;
    s.roomDamping = 0.3f;
    s.echoBeats = 1.5;
    s.echoFeedback = 0.3f;
    auto chords = progression(
        "D | D | G | A | Bm | G | Em7 | A7 |"
        "D | F#m | G | Gm | D/A | B7 | Em7 A7 | D |",
        3);
    // Sixteen bars of three beats come first, hence the start at beat 48. The bridge is kept in
    // its own variable so the pad can play over it alone.
    auto bridge = progression("G | A | F#m | Bm | G | A | Em7 | A7 |", 3, 48);
    chords.insert(chords.end(), bridge.begin(), bridge.end());

    // In this metre a bar is six steps of half a beat, and six rows of four bars cover the 24
    // bars.
    melody(s.part("celesta", in::bell(3.0, 1.2), 0.4f, 0.35f, 0.25f),
           "F#5 - - - A5 - | D6 - C#6 - B5 - | B5 - - - D6 - | C#6 - - - A5 - |"
           "B5 - - - F#5 - | G5 - A5 - B5 - | E5 - G5 - B5 - | A5 - - - - - |"
           "F#5 - - - A5 - | C#6 - - - A5 - | B5 - D6 - G6 - | Bb5 - - - G5 - |"
           "F#5 - - - D5 - | D#5 - F#5 - A5 - | G5 - B5 A5 - G5 | F#5 - - - - - |"
           "B5 C#6 D6 - B5 - | C#6 - A5 - E5 - | A5 B5 C#6 - A5 - | F#5 - - - D5 - |"
           "G5 A5 B5 - D6 - | E6 - C#6 - A5 - | B5 - G5 - E5 - | G5 - - - E5 - |",
           0.5, 0, 0.8f);
    // Oom-pah-pah: the bass on one, the marimba on two and three.
    bassline(s.part("pizzicato", in::pizzicato(), 1.2f, 0.15f), chords, "R . .", 1.0, 38, 0.85f);
    bassline(s.part("bass", in::softBass(), 0.35f, 0.05f), chords, "R . .", 1.0, 38, 0.8f);
    strum(s.part("marimba", in::marimba(0.5), 0.32f, 0.25f), chords, ". x o", 1.0, 62, 74, 0.7f, 0.02);
    sustainChords(s.part("pad", in::pad(1100, 0.6), 0.3f, 0.5f), bridge, 57, 69, 0.5f);
    rhythm(s.part("sparkle", in::hat(0.03), 0.5f, 0.4f), ". o g", 1.0, 0, s.beats());
    // One hit per 24 beats falls on beats 0, 24 and 48, the starts of the three eight-bar
    // sections.
    rhythm(s.part("swell", in::cymbal(2.2), 0.25f, 0.5f), "x", 24.0, 0, s.beats());
    return s;
}

// Twelve bars of four beats make 48 beats, about 34.3 s at 84 bpm: a four-bar verse heard twice,
// then a four-bar bridge.
Song pikeLakeSong() {
    Song s(84, 4, 12, kRate);
    s.seed = 37;
    s.swing = 0.3;
    // Matches the quarter-beat grid on which the kick, snare and hats below are written.
    s.swingUnit = 0.25;
    s.humanizeSeconds = 0.006;
    s.roomSize = 0.6f;
    // Three quarters of a beat is about 0.54 s at this tempo, so echoes fall between the beats.
    // The kalimba has the largest echo send of the parts here.
    s.echoBeats = 0.75;
    s.echoFeedback = 0.4f;
    auto verse = progression("Fmaj7 | Am7 | Bbmaj7 | C7sus4 C7 |", 4);
    // Two passes of four bars fill beats 0 to 32, which is where the bridge is placed.
    auto chords = repeated(verse, 2);
    auto bridge = progression("Dm7 | Gm7 | Bbmaj7 | C7sus4 |", 4, 32);
    chords.insert(chords.end(), bridge.begin(), bridge.end());

    melody(s.part("kalimba", in::kalimba(), 0.7f, 0.3f, 0.45f),
           "C6 - A5 - - - G5 A5 | E5 - - - . . C5 E5 | D6 - - C6 A5 - F5 - | G5 - - - E5 - - . |"
           "C6 - A5 - - - C6 D6 | E6 - - - D6 C6 - - | D6 - F6 - - - D6 - | C6 - - - Bb5 - G5 - |"
           "A5 - - - F5 - A5 - | Bb5 - - - D6 - - - | F5 - A5 - D6 - C6 - | G5 - - - - - . . |",
           0.5, 0, 0.7f);
    strum(s.part("piano", in::electricPiano(0.35f), 0.4f, 0.3f, 0.1f), chords, "x - - o - - - -", 0.5, 53, 70,
          0.6f, 0.015);
    bassline(s.part("bass", in::softBass(), 0.6f, 0.05f), chords, "R - - - - . 5 -", 0.5, 36, 0.8f);

    // Drum bars here have sixteen steps of a quarter beat, unlike the eight half-beat steps of the
    // melody; both add up to four beats.
    rhythm(s.part("kick", in::kick(0.6), 0.5f, 0.05f), "x . . . . . . . x . x . . . . .", 0.25, 0, s.beats());
    rhythm(s.part("snare", in::snare(200), 0.45f, 0.3f), ". . . . x . . . . . . . x . . .", 0.25, 0, s.beats());
    rhythm(s.part("hats", in::hat(0.035), 0.5f, 0.1f), "o . g . o . g . o . g . o . g g", 0.25, 0, s.beats());
    return s;
}

// Sixteen bars of four beats at 150 bpm last 25.6 s. The halves are told apart by their
// accompaniment: stabs in the first, a fast arpeggio and claps in the second.
Song doggoPeakSong() {
    Song s(150, 4, 16, kRate);
    s.seed = 41;
    s.roomSize = 0.4f;
    s.roomLevel = 0.6f;
    s.humanizeSeconds = 0.002;
    auto a = progression("A | E | F#m | D | A | E | D | E |", 4);
    auto b = progression("D | E | C#m | F#m | D | E | Bm7 | E7 |", 4, 32);
    auto all = a;
    all.insert(all.end(), b.begin(), b.end());

    melody(s.part("lead", in::pulseLead(0.25, 3000), 0.5f, 0.2f, 0.15f),
           "E5 - C#5 - A4 - C#5 E5 | B4 - - - G#4 - B4 - | C#5 - A4 - F#4 - A4 C#5 | D5 - - - F#5 - E5 D5 |"
           "C#5 - E5 - A5 - G#5 A5 | B5 - G#5 - E5 - G#5 B5 | A5 - F#5 - D5 - F#5 A5 | G#5 - - - - - . . |"
           "F#5 - A5 - F#5 - D5 - | E5 - G#5 - B5 - G#5 - | G#5 - E5 - C#5 - E5 - | F#5 - - - - - A5 - |"
           "A5 - F#5 - A5 - B5 - | G#5 - B5 - E6 - D6 - | C#6 - B5 - A5 - F#5 - | G#5 - - - E5 - D5 - |",
           0.5, 0, 0.8f);
    // Root and octave alternate each half beat, and the stabs on the next line sound on the even
    // steps, between the beats.
    bassline(s.part("bass", in::synthBass(800), 0.6f, 0.05f), all, "R 8 R 8 R 8 R 8", 0.5, 33, 0.8f);
    strum(s.part("stabs", in::pulseLead(0.5, 1800), 0.22f, 0.2f), a, ". x . x . x . x", 0.5, 61, 73, 0.6f);
    arpeggio(s.part("arp", in::pulseLead(0.5, 2200), 0.18f, 0.25f, 0.2f), b, "0 1 2 1", 0.25, 69, 0.55f);

    rhythm(s.part("kick", in::kick(1.0), 0.25f, 0.03f), "x . . x x . . .", 0.5, 0, s.beats());
    rhythm(s.part("snare", in::snare(190), 0.45f, 0.2f), ". . x . . . x .", 0.5, 0, s.beats());
    // Starts at beat 32 and doubles the snare's pattern, so the second half hits harder without a
    // new rhythm.
    rhythm(s.part("clap", in::clap(), 0.3f, 0.2f), ". . x . . . x .", 0.5, 32, s.beats());
    rhythm(s.part("hats", in::hat(0.04), 0.28f, 0.05f), "x o x o x o x o", 0.5, 0, s.beats());
    return s;
}

// Sixteen bars of four beats at 104 bpm last about 36.9 s. Organ, harpsichord, pedal and timpani
// run throughout; the snare waits for the second half.
Song finalCastleSong() {
    Song s(104, 4, 16, kRate);
    s.seed = 53;
    s.roomSize = 0.85f;
    s.roomDamping = 0.35f;
    s.roomLevel = 1.1f;
    auto a = progression("Dm | Bb | C | A7 | Dm | Gm | A7 | Dm |", 4);
    auto b = progression("F | C | Dm | A | Bb | Gm | Esus4 E | A7 |", 4, 32);
    auto all = a;
    all.insert(all.end(), b.begin(), b.end());

    melody(s.part("strings", in::strings(0.12), 0.75f, 0.4f),
           "D5 - - - F5 - A5 - | Bb5 - - - A5 - F5 - | G5 - - - E5 - C5 - | C#5 - - - E5 - - - |"
           "A5 - - - D6 - A5 - | Bb5 - - - G5 - D5 - | E5 - G5 - C#6 - A5 - | D6 - - - - - - - |"
           "C6 - - - A5 - F5 - | E5 - - - G5 - C6 - | D6 - C6 - A5 - F5 - | E5 - - - C#5 - - - |"
           "D5 - - - F5 - Bb5 - | G5 - - - Bb5 - D6 - | B5 - A5 - G#5 - B5 - | A5 - G5 - E5 - C#5 - |",
           0.5, 0, 0.75f);
    arpeggio(s.part("harpsichord", in::harpsichord(), 0.35f, 0.3f), all, "0 1 2 1 3 1 2 1", 0.5, 50, 0.65f);
    sustainChords(s.part("organ", in::organ(), 0.3f, 0.45f), all, 50, 64, 0.55f);
    bassline(s.part("pedal", in::softBass(), 0.22f, 0.2f), all, "R - - - - - - -", 0.5, 38, 0.8f);
    // The L falls on the seventh half-beat step, three beats into the bar, and leads into the next
    // bar's root.
    bassline(s.part("timpani", in::timpani(), 0.3f, 0.35f), all, "R . . . . . L .", 0.5, 38, 0.8f);
    rhythm(s.part("snare", in::snare(230), 0.3f, 0.35f), ". . x . . . x g", 0.5, 32, s.beats());
    // A step of 32 beats gives two crashes, at beat 0 and at beat 32 where the second half begins.
    rhythm(s.part("cymbal", in::cymbal(2.0), 0.16f, 0.5f), "x", 32.0, 0, s.beats());
    return s;
}

// Sixteen bars of four beats at 128 bpm last exactly 30 s.
Song radIvoSong() {
    Song s(128, 4, 16, kRate);
    s.seed = 67;
    s.roomSize = 0.7f;
    s.humanizeSeconds = 0.0015;
    s.humanizeVelocity = 0.04f;
    // Three quarters of a beat is about 0.35 s at this tempo, off the steady kick, so the lead's
    // echoes fill the space between kicks.
    s.echoBeats = 0.75;
    s.echoFeedback = 0.35f;
    auto a = progression("Cm | Ab | Eb | Bb | Cm | Ab | Fm | G |", 4);
    auto b = progression("Ab | Bb | Gm | Cm | Ab | Bb | Fm7 | G7 |", 4, 32);
    auto all = a;
    all.insert(all.end(), b.begin(), b.end());

    melody(s.part("lead", in::sawLead(2200), 0.75f, 0.25f, 0.3f),
           "C5 - G5 - - - Eb5 F5 | G5 - - - Eb5 - C5 - | Bb5 - - - G5 - Eb5 - | F5 - - - D5 - - - |"
           "C6 - Bb5 - G5 - - Eb5 | Ab5 - - - C6 - Eb6 - | F5 - Ab5 - C6 - Ab5 - | B5 - - - D6 - - - |"
           "C6 - - - Eb6 - - - | D6 - - - F6 - - - | D6 - Bb5 - G5 - - - | Eb6 - - - C6 - - - |"
           "C6 - Eb6 - Ab5 - C6 - | D6 - F6 - Bb5 - D6 - | Eb6 - C6 - Ab5 - F5 - | D6 - B5 - G5 - F5 - |",
           0.5, 0, 0.75f);
    sustainChords(s.part("choir", in::choir(), 0.17f, 0.5f), all, 55, 70, 0.55f);
    bassline(s.part("bass", in::synthBass(700), 0.8f, 0.03f), all, "R R 8 R", 0.25, 36, 0.75f);
    // Eight quarter-beat steps make a two-beat figure, so it runs twice in each bar of the second
    // half.
    arpeggio(s.part("bells", in::bell(2.0, 0.8), 0.2f, 0.35f, 0.3f), b, "0 1 2 3 4 3 2 1", 0.25, 72, 0.5f);

    rhythm(s.part("kick", in::kick(1.1), 0.45f, 0.03f), "x", 1.0, 0, s.beats());
    rhythm(s.part("clap", in::clap(), 0.4f, 0.25f), ". x", 1.0, 0, s.beats());
    // The second half-beat step puts this hat between the kicks, while the clap above lands on
    // every second beat.
    rhythm(s.part("open hat", in::hat(0.1), 0.3f, 0.1f), ". x", 0.5, 0, s.beats());
    rhythm(s.part("cymbal", in::cymbal(2.4), 0.15f, 0.4f), "x", 32.0, 0, s.beats());
    return s;
}

}  // namespace yr::synth
