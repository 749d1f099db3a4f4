#pragma once
// A tiny sequencer for the music loops. Notes sit on a beat grid and are written as step
// patterns; each track renders its notes with an instrument, and the loop is rendered on a
// ring: whatever rings past the last beat (a long note, an echo, a filter's memory) continues
// at the start, so the loop plays round without a seam.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/synth/Dsp.h"

namespace synth {

struct Note {
    double beat = 0;      // start, in beats from the loop's start
    double beats = 1;     // how long the key is held, in beats
    double pitch = 60;    // MIDI note number (drums ignore it or use it as a tuning)
    float velocity = 1;   // 0..1
};

// MIDI number of a note name: letter, optional '#' or 'b', octave 0..9 ("A4" = 69, "Eb2",
// "F#3"). A malformed name stops the generator (patterns are written by us).
int NoteNumber(std::string_view name);

// A melody or chord pattern: whitespace-separated tokens, one step each. A note name starts a
// note, several joined by '+' start a chord ("D4+F#4+A4"); "-" holds what sounds; "." is a
// rest; "|" marks a bar for the reader and takes no time (it may touch a token).
std::vector<Note> Melody(std::string_view pattern, double stepBeats, float velocity = 0.8f, double startBeat = 0);

// A hit pattern, one character a step: 'X' loud, 'x' normal, 'o' soft, '.' silent; spaces
// and '|' take no time. Every hit is one step long at `pitch`.
std::vector<Note> Hits(std::string_view pattern, double stepBeats, double pitch = 60, double startBeat = 0);

// `notes` followed by copies shifted by `periodBeats`, `times` in all.
std::vector<Note> Repeat(const std::vector<Note>& notes, double periodBeats, int times);
// Appends `more` to `notes`.
void Append(std::vector<Note>& notes, const std::vector<Note>& more);

// Renders one note from its own start; may ring past the held length. `beatSeconds` converts
// the note's beats to seconds.
using Instrument = std::function<Buffer(const Note& note, double beatSeconds, int sampleRate, Rng& rng)>;

// A feedback echo on a track, in beats; feedback and mix 0..1.
struct Echo {
    double beats = 0;  // 0: no echo
    float feedback = 0.3f;
    float mix = 0.3f;
};

struct Track {
    std::string name;
    Instrument instrument;
    std::vector<Note> notes;
    float gain = 1;
    Echo echo;
    uint64_t seed = 1;  // this track's noise
};

struct Song {
    double bpm = 120;
    int beats = 64;  // length of the loop
    int sampleRate = 22050;
    // The loop's first sample lies this long before beat 0, so the join falls in the short
    // hush before the downbeat instead of on its attacks. The length stays whole bars.
    double leadIn = 0.025;
    std::vector<Track> tracks;
};

// Samples in one round of the loop.
size_t LoopFrames(const Song& song);
// The whole loop, every track mixed in (not normalised).
Buffer RenderLoop(const Song& song);

// Effects on a loop buffer that treat it as a ring: their state is settled by running over the
// loop once before the pass that is kept, so the end flows into the start.
void LoopEcho(Buffer& loop, size_t delayFrames, float feedback, float mix);
void LoopLowpass(Buffer& loop, double hz, int sampleRate);

}  // namespace synth
