/*
 * Turns text patterns into timed notes, and timed notes into one seamless loop of samples. Melody
 * splits its text with Tokens and reads names with NoteNumber, while Hits goes character by
 * character; Repeat and Append then build longer parts. RenderLoop plays the finished notes
 * through their instruments onto a ring of LoopFrames samples, adding echo track by track before
 * the mix.
 */
#include "tools/synth/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace synth {

int NoteNumber(std::string_view name) {
    // Semitones above C, since octave numbers change at C and not at A.
    static constexpr int Semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    std::string what = "bad note name '" + std::string(name) + "'";
    Require(name.size() >= 2 && name[0] >= 'A' && name[0] <= 'G', what.c_str());
    int n = Semitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') n += 1, ++i;
    else if (name[i] == 'b') n -= 1, ++i;
    // The length test comes first, so "A#" stops there before name[2] is read. It also rejects
    // "A10": the octave is a single digit.
    Require(i + 1 == name.size() && std::isdigit(static_cast<unsigned char>(name[i])), what.c_str());
    // A4 gives 12 * (4 + 1) + 9 = 69. An accidental may cross the octave: Cb4 is 59, the same as
    // B3.
    return 12 * (name[i] - '0' + 1) + n;
}

namespace {
// The tokens are views into `text`, so its characters must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        // Bar lines only help the reader, so they separate tokens like spaces do.
        auto gap = [](char c) { return c == '|' || std::isspace(static_cast<unsigned char>(c)); };
        while (i < text.size() && gap(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !gap(text[i])) ++i;
        // Trailing spaces or a final bar line leave an empty stretch, which is not a token.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}
}  // namespace

std::vector<Note> Melody(std::string_view pattern, double stepBeats, float velocity, double startBeat) {
    std::vector<Note> out;
    size_t sounding = 0, soundingCount = 0;  // the notes a "-" lengthens
    double beat = startBeat;
    for (std::string_view tok : Tokens(pattern)) {
        if (tok == "-") {
            // A chord lengthens as a whole: with a step of 4, "D4+F#4 -" gives two notes of 8
            // beats. After a rest nothing is lengthened, but the step still passes.
            for (size_t k = 0; k < soundingCount; ++k) out[sounding + k].beats += stepBeats;
        } else if (tok == ".") {
            soundingCount = 0;
        } else {
            sounding = out.size();
            soundingCount = 0;
            size_t from = 0;
            // `<=` lets a trailing '+' produce an empty name, which NoteNumber rejects instead of
            // it passing unnoticed.
            while (from <= tok.size()) {
                size_t plus = tok.find('+', from);
                if (plus == std::string_view::npos) plus = tok.size();
                out.push_back({beat, stepBeats, static_cast<double>(NoteNumber(tok.substr(from, plus - from))), velocity});
                ++soundingCount;
                from = plus + 1;
            }
        }
        beat += stepBeats;
    }
    return out;
}

std::vector<Note> Hits(std::string_view pattern, double stepBeats, double pitch, double startBeat) {
    std::vector<Note> out;
    double beat = startBeat;
    for (char c : pattern) {
        if (c == ' ' || c == '|' || c == '\n') continue;
        float v = c == 'X' ? 1.0f : c == 'x' ? 0.75f : c == 'o' ? 0.45f : 0.0f;
        // Both '.' and an unknown character give velocity 0, so this check tells silence from a
        // typo.
        Require(v > 0 || c == '.', "bad character in a hit pattern");
        if (v > 0) out.push_back({beat, stepBeats, pitch, v});
        beat += stepBeats;
    }
    return out;
}

std::vector<Note> Repeat(const std::vector<Note>& notes, double periodBeats, int times) {
    std::vector<Note> out;
    out.reserve(notes.size() * static_cast<size_t>(std::max(times, 0)));
    for (int k = 0; k < times; ++k)
        for (Note n : notes) {
            // Counting from k keeps the first round in place: a note at beat 3 with period 16 goes
            // to 3, 19, 35. Zero or negative `times` gives an empty result.
            n.beat += k * periodBeats;
            out.push_back(n);
        }
    return out;
}

// `more` must not be `notes` itself, since insert cannot take a range from its own vector.
void Append(std::vector<Note>& notes, const std::vector<Note>& more) { notes.insert(notes.end(), more.begin(), more.end()); }

size_t LoopFrames(const Song& song) { return Frames(song.beats * 60.0 / song.bpm, song.sampleRate); }

Buffer RenderLoop(const Song& song) {
    size_t n = LoopFrames(song);
    double beatSeconds = 60.0 / song.bpm;
    Buffer mix(n, 0.0f);
    Buffer track(n);
    for (const Track& t : song.tracks) {
        std::fill(track.begin(), track.end(), 0.0f);
        // One generator runs through the track's notes in order, so reordering them can change
        // their noise, but other tracks are unaffected.
        Rng rng(t.seed);
        for (const Note& note : t.notes) {
            Buffer sound = t.instrument(note, beatSeconds, song.sampleRate, rng);
            if (sound.size() > n) sound.resize(n);  // a tail longer than the loop would pile on itself
            AddWrapped(track, sound, Frames(note.beat * beatSeconds + song.leadIn, song.sampleRate));
        }
        // The echo works on this track alone, so it has to run before the track joins the mix.
        if (t.echo.beats > 0)
            LoopEcho(track, Frames(t.echo.beats * beatSeconds, song.sampleRate), t.echo.feedback, t.echo.mix);
        for (size_t i = 0; i < n; ++i) mix[i] += track[i] * t.gain;
    }
    return mix;
}

void LoopEcho(Buffer& loop, size_t delayFrames, float feedback, float mix) {
    size_t n = loop.size();
    // An empty loop would divide by zero below, and with no delay a sample would feed on itself.
    if (n == 0 || delayFrames == 0) return;
    // wet[i] = feedback × (dry + wet) one delay earlier, round the ring. Two passes settle it:
    // after the first, what is left of the guess is feedback^(loop / delay), far below a bit.
    Buffer wet(n, 0.0f);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            // Adding n first keeps the unsigned subtraction from going below zero: n = 10, delay
            // 3, i = 1 gives 8.
            size_t j = (i + n - delayFrames % n) % n;
            wet[i] = feedback * (loop[j] + wet[j]);
        }
    // `wet` holds only the repeats, so the dry sound keeps its level. With feedback and mix at
    // 0.35 the first repeat comes in at 0.1225.
    for (size_t i = 0; i < n; ++i) loop[i] += mix * wet[i];
}

void LoopLowpass(Buffer& loop, double hz, int sampleRate) {
    OnePole lp;
    lp.SetCutoff(hz, sampleRate);
    // The output is dropped; only the filter's state is kept, so the next pass starts as if the
    // loop had just come round.
    for (float v : loop) lp.Lowpass(v);  // settle on the end of the loop
    Buffer out(loop.size());
    for (size_t i = 0; i < loop.size(); ++i) out[i] = lp.Lowpass(loop[i]);
    loop.swap(out);
}

}  // namespace synth
