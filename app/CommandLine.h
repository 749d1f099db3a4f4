#pragma once
// The duel executable's command line. Parsing never exits: it returns the options or one line
// naming the argument that was wrong (the caller prints it and exits with status 2).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/WavStream.h"

struct DuelOptions {
    bool headless = false;
    float dt = 1.0f / 60.0f;           // real seconds per headless frame
    std::optional<uint64_t> seed;      // the engine's random generator
    std::optional<float> duration;     // stop after this much unscaled time
    std::optional<int> matches;        // stop after this many matches ended
    std::string scriptPath;            // timed input
    bool autoplay = false;
    float skill = 0.8f;                // 0..1, the automatic player's skill
    bool byEar = false;                // the automatic player tells the monster's actions by ear
    std::string audioOutPath;          // headless: the run's mix as a WAV file
    uint64_t audioOutMostBytes = eng::WavStream::kMostDataBytes;  // where that file is full (not a flag)
    std::string tracePath;             // "-" is standard output
    std::string screenshotPath;
    std::optional<float> screenshotAt; // seconds of unscaled time
    bool commentary = false;           // one line per exchange on standard output
    bool paced = false;                // headless frames follow the wall clock (the terminal demo)
    bool help = false;
    std::string scenePath;             // a scene file to play instead of the duel's
    bool edit = false;                 // open the editor
    std::string editScene;             // the scene file it opens; empty: the duel
    std::string editSelect;            // the object the editor selects at start
};

struct ParsedCommandLine {
    DuelOptions options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
// The text `duel --help` prints.
std::string UsageText();
