/*
 * Composes three pieces as note patterns and renders them to sample buffers. A piece fills in a
 * Song with tempo, length and sample rate, adds tracks through MakeTrack, and hands it to Master,
 * which renders the ring and sets the final loudness. Parts are written with Melody or Hits and
 * often Repeat; step, period and count must multiply out to the song's beats, or a part stops
 * early or runs over into the start. Seeds differ within a song, so its tracks do not share a
 * noise sequence.
 */
#include "tools/synth/Music.h"

#include "tools/synth/Instruments.h"
#include "tools/synth/Sequencer.h"

namespace synth {

namespace {

// Leaving out `echo` gives an Echo of 0 beats, which RenderLoop skips. Gains set the balance
// between tracks, because Master rescales the sum afterwards.
Track MakeTrack(const char* name, Instrument instrument, std::vector<Note> notes, float gain, uint64_t seed,
                Echo echo = {}) {
    Track t;
    t.name = name;
    t.instrument = std::move(instrument);
    t.notes = std::move(notes);
    t.gain = gain;
    t.seed = seed;
    t.echo = echo;
    return t;
}

// Mixes the song and brings it to the level every loop shares, below the effects.
Buffer Master(const Song& song, float drive) {
    Buffer b = RenderLoop(song);
    // The peak of the sum depends on the tracks, so it is scaled first and `drive` then bends a
    // known level.
    Normalize(b, 1.0f);
    for (float& v : b) v = SoftClip(v, drive);
    // Clipping changes the peak, so the level has to be set again after it.
    Normalize(b, 0.6f);
    return b;
}

}  // namespace

// 32 beats at 80 bpm last 24 seconds, 529200 samples at 22050 Hz.
Buffer CalmLoop(int sr) {
    Song s;
    s.bpm = 80;
    s.beats = 32;
    s.sampleRate = sr;
    // Eight chords of 4 beats fill the 32. The space ending the first literal matters: without it
    // C#4 and D3 would join into one malformed name.
    s.tracks.push_back(MakeTrack("pad", Pad(1100, 9, Adsr{1.2, 0.5, 0.8, 1.6}),
                                 Melody("D3+A3+F#4 B2+F#3+D4 G2+D3+B3 A2+E3+C#4 "
                                        "D3+A3+F#4 B2+F#3+D4 G2+D3+B3+E4 A2+E3+C#4",
                                        4, 0.7f),
                                 0.45f, 11));
    // 64 half-beat steps make 32 beats. The F#5 held across the bar line lasts three steps, 1.5
    // beats.
    s.tracks.push_back(MakeTrack("zither", Pluck(1.6, 0.55),
                                 Melody("A4 . D5 . E5 . F#5 - | - . E5 D5 B4 - . . | G4 . B4 . D5 . E5 - | - . D5 . E5 - . . |"
                                        "A4 . D5 . E5 . A5 - | - . F#5 E5 D5 - B4 . | D5 . B4 . A4 . B4 D5 | E5 - - - . . . .",
                                        0.5, 0.8f),
                                 1.1f, 12, Echo{0.75, 0.35f, 0.35f}));
    s.tracks.push_back(MakeTrack("bass", Bass(220, 300, 1.0f),
                                 Melody("D2 - A2 - | B1 - F#2 - | G1 - D2 - | A1 - E2 - |"
                                        "D2 - A2 - | B1 - F#2 - | G1 - D2 - | A1 - E2 -",
                                        1, 0.6f),
                                 0.45f, 13));
    // After the step come pitch and start beat. Hits on 0 and 8 of a 16-beat pattern, played
    // twice, land on 0, 8, 16 and 24.
    s.tracks.push_back(MakeTrack("drum", Taiko(70), Repeat(Hits("o... .... o... ....", 1, 0), 16, 2), 0.4f, 14));
    s.tracks.push_back(MakeTrack("shaker", HiHat(0.03), Repeat(Hits(".o.o.o.o", 0.5), 4, 8), 0.12f, 15));
    return Master(s, 2.5f);
}

// 64 beats at 128 bpm last 30 seconds.
Buffer BattleLoop(int sr) {
    Song s;
    s.bpm = 128;
    s.beats = 64;
    s.sampleRate = sr;
    // Am F G E, four times; the melody states a theme, answers it, then climbs.
    s.tracks.push_back(MakeTrack("pad", Pad(1400, 12, Adsr{0.08, 0.4, 0.6, 0.5}),
                                 Repeat(Melody("A3+C4+E4 F3+A3+C4 G3+B3+D4 E3+G#3+B3", 4, 0.6f), 16, 4), 0.35f, 21));
    // 32 half-beat steps make 16 beats, the same period as the pad's four chords; a different one
    // would pull bass and harmony apart.
    s.tracks.push_back(MakeTrack("bass", Bass(300, 1400, 1.6f),
                                 Repeat(Melody("A2 A3 A2 A3 A2 A3 G3 A3 | F2 F3 F2 F3 F2 F3 E3 F3 |"
                                               "G2 G3 G2 G3 G2 G3 D3 G3 | E2 E3 E2 E3 E2 E3 B2 G#2",
                                               0.5, 0.85f),
                                        16, 4),
                                 0.45f, 22));
    // Written out in full, 128 half-beat steps for 64 beats, so it needs no Repeat. The arpeggios
    // begin at beat 32.
    std::vector<Note> zither = Melody(
        "A4 . C5 D5 E5 - D5 C5 | A4 - - . C5 - A4 G4 | G4 . B4 D5 G5 - E5 D5 | E5 - - - B4 - G#4 - |"
        "A4 . C5 D5 E5 - G5 E5 | F5 - E5 - C5 - A4 C5 | D5 - B4 - G4 - B4 D5 | E5 - - - - - . . |"
        "A4 E5 C5 E5 A4 E5 C5 E5 | A4 F5 C5 F5 A4 F5 C5 F5 | B4 G5 D5 G5 B4 G5 D5 G5 | B4 E5 G#4 E5 B4 E5 G#4 E5 |"
        "A4 E5 C5 E5 A4 E5 C5 E5 | A4 F5 C5 F5 A4 F5 C5 F5 | B4 G5 D5 G5 B4 G5 D5 G5 | B4 E5 G#4 E5 B4 E5 G#4 B4",
        0.5, 0.8f);
    s.tracks.push_back(MakeTrack("zither", Pluck(0.9, 0.7), zither, 0.9f, 23, Echo{0.75, 0.25f, 0.25f}));
    // The last Melody argument brings the flute in at beat 32, over the arpeggios, and its 32
    // one-beat steps end exactly at 64.
    s.tracks.push_back(MakeTrack("flute", Flute(0.08),
                                 Melody("A5 - G5 E5 | F5 - - C5 | D5 - G5 - | B5 - G#5 E5 |"
                                        "A5 - C6 - | A5 - F5 - | G5 - D5 B4 | E5 - - - ",
                                        1, 0.75f, 32),
                                 0.45f, 24, Echo{1.5, 0.3f, 0.3f}));
    std::vector<Note> taiko = Repeat(Hits("X...x...X..x.x.. X...x...X..x.x.. X...x...X..x.x.. X..xX..xX.xxX.XX", 0.25, 0), 16, 4);
    s.tracks.push_back(MakeTrack("taiko", Taiko(72), taiko, 0.7f, 25));
    s.tracks.push_back(MakeTrack("snare", Snare(190), Repeat(Hits("....X.......X...", 0.25), 4, 16), 0.45f, 26));
    s.tracks.push_back(MakeTrack("hat", HiHat(0.025), Repeat(Hits("x.o.x.o.x.o.x.oo", 0.25), 4, 16), 0.18f, 27));
    // Pitch 0, then start beat 12: the 4-beat pattern sounds in the last bar of each 16-beat
    // round, from 12, 28, 44 and 60.
    s.tracks.push_back(MakeTrack("rim", Rim(), Repeat(Hits("..x...x...x..x.x", 0.25, 0, 12), 16, 4), 0.25f, 28));
    return Master(s, 2.0f);
}

// 64 beats at 150 bpm last 25.6 seconds.
Buffer BossLoop(int sr) {
    Song s;
    s.bpm = 150;
    s.beats = 64;
    s.sampleRate = sr;
    // Dm Eb Dm Ab | Bb Eb Dm A, twice: the half-step and the tritone keep it uneasy.
    s.tracks.push_back(MakeTrack("drone", Pad(650, 18, Adsr{0.3, 0.5, 0.9, 0.8}),
                                 Repeat(Melody("D2+A2+F3 Eb2+Bb2+G3 D2+A2+F3 Ab1+Eb2+C3 "
                                               "Bb1+F2+D3 Eb2+Bb2+G3 D2+A2+F3 A1+E2+C#3",
                                               4, 0.8f),
                                        32, 2),
                                 0.55f, 31));
    s.tracks.push_back(MakeTrack("bass", Bass(260, 1800, 2.5f),
                                 Repeat(Melody("D2 D2 D3 D2 D2 Eb3 D2 C3 | Eb2 Eb2 Eb3 Eb2 Eb2 F3 Eb2 D3 |"
                                               "D2 D2 D3 D2 D2 Eb3 D2 C3 | Ab1 Ab1 Ab2 Ab1 Ab1 Bb2 Ab1 G2 |"
                                               "Bb1 Bb1 Bb2 Bb1 Bb1 C3 Bb1 A2 | Eb2 Eb2 Eb3 Eb2 Eb2 F3 Eb2 D3 |"
                                               "D2 D2 D3 D2 D2 Eb3 D2 C3 | A1 A1 A2 A1 A1 Bb2 A1 C#2",
                                               0.5, 0.9f),
                                        32, 2),
                                 0.5f, 32));
    // 32 beats long, half the loop, and kept in a variable because two tracks below are built from
    // it.
    std::vector<Note> theme = Melody(
        "D4 - - - F4 - Eb4 D4 | Eb4 - - - G4 - F4 Eb4 | D4 - A4 - F4 - D4 - | Ab4 - - - G4 - Eb4 - |"
        "F4 - Bb4 - D5 - C5 Bb4 | G4 - Bb4 - Eb5 - D5 C5 | D5 - A4 - F4 - D4 - | C#4 - E4 - A4 - C#5 -",
        0.5, 0.75f);
    std::vector<Note> reed = Repeat(theme, 32, 2);
    s.tracks.push_back(MakeTrack("reed", Reed(1500), reed, 0.7f, 33, Echo{0.5, 0.2f, 0.2f}));
    // Second time round a plucked double an octave up sharpens the theme.
    std::vector<Note> high = theme;
    // D4 at beat 0 (pitch 62) becomes D5 (74) at beat 32. `high` is a copy, so the reed's notes
    // stay as they were.
    for (Note& n : high) n.beat += 32, n.pitch += 12, n.velocity = 0.6f;
    s.tracks.push_back(MakeTrack("zither", Pluck(0.6, 0.8), high, 0.45f, 34));
    std::vector<Note> taiko =
        Repeat(Hits("X..xX.x.X..xX.xx X..xX.x.X..xX.xx X..xX.x.X..xX.xx X..xX.x.X..xX.xx "
                    "X..xX.x.X..xX.xx X..xX.x.X..xX.xx X..xX.x.X..xX.xx X.x.X.x.XxXxXXXX",
                    0.25, 0),
               32, 2);
    s.tracks.push_back(MakeTrack("taiko", Taiko(56), taiko, 0.8f, 35));
    // Start beat 28 is the last bar of the 32-beat round, and eight silent steps come first, so
    // the hits begin at beats 30 and 62.
    s.tracks.push_back(MakeTrack("toms", Taiko(120), Repeat(Hits("........x.x.xxX.", 0.25, 0, 28), 32, 2), 0.5f, 36));
    s.tracks.push_back(MakeTrack("snare", Snare(170), Repeat(Hits("..o.X..o...oX.o.", 0.25), 4, 16), 0.5f, 37));
    s.tracks.push_back(MakeTrack("hat", HiHat(0.018), Repeat(Hits("xoxoxoxoxoxoxoxo", 0.25), 4, 16), 0.16f, 38));
    // The period need not match the pattern's length: a single hit shifted by 32 beats strikes at
    // 0 and 32.
    s.tracks.push_back(MakeTrack("gong", Gong(90, 4.0), Repeat(Hits("X", 1, 0), 32, 2), 0.6f, 39));
    return Master(s, 2.2f);
}

}  // namespace synth
