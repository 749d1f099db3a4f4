/*
 * Turns the argument list into a DuelOptions, or into one message about the first thing found
 * wrong. A single pass reads the options in order, with the two number parsers above it checking
 * syntax and each branch checking its own range. Only after the pass are the rules between options
 * tested, so their order on the command line does not matter. When an option is repeated, the last
 * value stands.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/text/SafeText.h"

namespace {

// The shortest headless frame step: a step much shorter than this would make a run of a few
// seconds take millions of frames, and one too short to move the clocks would never end.
constexpr float kShortestStep = 0.0001f;
// The longest run time: far beyond any real run (about 31 years), yet small enough that the
// shortest step still moves the clocks, so a run with a duration always ends.
constexpr float kLongestTime = 1e9f;

// Whole text must be a number that is finite as a float (1e39 is not).
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    // strtod reports trouble in two ways: errno for a value out of range (1e999), and end for
    // where it stopped. For "0.5s" it stops at the s, short of the end of the text, so the text is
    // refused. "inf" and "nan" parse without error and need the isfinite test.
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    // The range is tested on the double, before the cast, because converting a double beyond
    // float's range is undefined behaviour.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseUnsigned(const std::string& s, uint64_t& out) {
    // strtoull accepts a minus sign and wraps the result, turning "-1" into 18446744073709551615,
    // so a leading sign is refused before the call.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace

std::string UsageText() {
    // The defaults and limits in this text are typed by hand. They repeat the initial values in
    // DuelOptions and the checks in ParseCommandLine, so change them together.
    return "usage: duel [options]\n"
           "  (no options)          open a window and play\n"
           "  --headless            run without a window, null audio, fixed time step\n"
           "  --dt SECONDS          headless frame step, 0.0001 to 1 (default 1/60)\n"
           "  --seed N              seed the random generator\n"
           "  --duration SECONDS    stop after this much time (at most 1e9)\n"
           "  --matches K           stop after K matches ended\n"
           "  --script FILE         timed input: TIME press|release|tap KEY, TIME click OBJECT\n"
           "  --autoplay            an automatic player plays\n"
           "  --skill 0..1          the automatic player's skill (default 0.8)\n"
           "  --by-ear              with --autoplay and --headless: the player tells the monster's\n"
           "                        actions by ear\n"
           "  --audio-out FILE.wav  with --headless and --duration or --matches: write the mix of\n"
           "                        everything the run played\n"
           "  --trace FILE|-        write one JSON object per event and line\n"
           "  --commentary          one line per exchange on standard output\n"
           "  --screenshot PATH     save the frame at --at SECONDS as PNG (needs a display; with\n"
           "                        --headless the window stays hidden)\n"
           "  --at SECONDS          when to take the screenshot (at most 1e9)\n"
           "  --scene FILE          play this scene file instead of Resources/Scenes/Duel.scene.json\n"
           "  --edit [SCENE]        open the editor on a scene or template file (the duel by default)\n"
           "  --select NAME         with --edit: the object selected at start\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    // A reference into r: whatever is stored through o is already in the result that gets
    // returned.
    DuelOptions& o = r.options;
    // Returns a copy of r with the message set. Options read before the mistake stay filled in, so
    // callers must test ok() before using them.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It does not look at what it takes: "--trace --headless" names a trace file
        // called --headless. False means the list has ended.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--by-ear") {
            o.byEar = true;
        } else if (a == "--commentary") {
            o.commentary = true;
        } else if (a == "--edit") {
            o.edit = true;
            // The scene is optional: a following argument that is not an option names it.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.editScene = args[++i];
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a wrong argument later on the line still gives
            // an error.
            o.help = true;
        } else if (a == "--dt") {
            if (!value(v)) return fail("--dt needs a value in seconds");
            // Both limits are accepted. "0.0001" rounds to the same float as kShortestStep and so
            // passes the comparison.
            if (!ParseFloat(v, o.dt) || !(o.dt >= kShortestStep) || o.dt > 1)
                return fail("--dt: " + eng::Quoted(v) + " is not a time step from 0.0001 to 1 seconds");
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v)) return fail("--seed needs a whole number");
            if (!ParseUnsigned(v, s)) return fail("--seed: " + eng::Quoted(v) + " is not a whole number");
            o.seed = s;
        } else if (a == "--duration") {
            float d = 0;
            if (!value(v)) return fail("--duration needs a value in seconds");
            if (!ParseFloat(v, d) || d <= 0 || d > kLongestTime)
                return fail("--duration: " + eng::Quoted(v) + " is not a positive number of seconds up to 1e9");
            o.duration = d;
        } else if (a == "--matches") {
            uint64_t k = 0;
            if (!value(v)) return fail("--matches needs a count");
            // The upper limit is tested while k is still 64 bits wide, which keeps the cast to int
            // below from losing anything.
            if (!ParseUnsigned(v, k) || k < 1 || k > 1000000) return fail("--matches: " + eng::Quoted(v) + " is not a count of at least 1");
            o.matches = static_cast<int>(k);
        } else if (a == "--script") {
            // An empty name is refused because an empty path in DuelOptions means the option was
            // not given. The other options that take a name follow the same rule.
            if (!value(v) || v.empty()) return fail("--script needs a file");
            o.scriptPath = v;
        } else if (a == "--skill") {
            float s = 0;
            if (!value(v)) return fail("--skill needs a value from 0 to 1");
            if (!ParseFloat(v, s) || s < 0 || s > 1) return fail("--skill: " + eng::Quoted(v) + " is not a value from 0 to 1");
            o.skill = s;
        } else if (a == "--select") {
            if (!value(v) || v.empty()) return fail("--select needs an object's name");
            o.editSelect = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene file");
            o.scenePath = v;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace needs a file or -");
            o.tracePath = v;
        } else if (a == "--audio-out") {
            if (!value(v) || v.empty()) return fail("--audio-out needs a file");
            o.audioOutPath = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshotPath = v;
        } else if (a == "--at") {
            float t = 0;
            if (!value(v)) return fail("--at needs a value in seconds");
            // Zero is a valid time here, unlike for --duration. The optional keeps "at 0 seconds"
            // apart from "not given", which the pairing checks after the loop rely on.
            if (!ParseFloat(v, t) || t < 0 || t > kLongestTime)
                return fail("--at: " + eng::Quoted(v) + " is not a time in seconds up to 1e9");
            o.screenshotAt = t;
        } else {
            return fail("unknown argument " + eng::Quoted(a) + " (see duel --help)");
        }
    }
    // The two screenshot options are only accepted together, so later code can take either one as
    // a sign that both are set.
    if (!o.screenshotPath.empty() && !o.screenshotAt) return fail("--screenshot needs --at SECONDS");
    if (o.screenshotAt && o.screenshotPath.empty()) return fail("--at needs --screenshot PATH");
    if (!o.editSelect.empty() && !o.edit) return fail("--select needs --edit");
    if (o.byEar && !o.autoplay) return fail("--by-ear needs --autoplay");
    // The mix is made behind the null device, which only headless runs use.
    if (o.byEar && !o.headless) return fail("--by-ear needs --headless");
    if (!o.audioOutPath.empty() && !o.headless) return fail("--audio-out needs --headless");
    if (!o.audioOutPath.empty() && !o.screenshotPath.empty()) return fail("--audio-out does not go with --screenshot");
    if (!o.audioOutPath.empty()) {
        // Written as WAV whatever the name says, so the name must say it.
        const std::string& out = o.audioOutPath;
        // Lowers ASCII letters only, whatever the locale, so "mix.WAV" is accepted like "mix.wav".
        auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
        // A name shorter than four characters is taken whole, which avoids a wrapped start index
        // in substr and cannot match the ending. The size test that follows refuses a bare ".wav",
        // which has an ending but no name.
        std::string ending = out.size() >= 4 ? out.substr(out.size() - 4) : out;
        for (char& c : ending) c = lower(c);
        if (ending != ".wav" || out.size() == 4)
            return fail("--audio-out: " + eng::Quoted(out) + " does not end in .wav (the mix is written as WAV)");
        // A WAV file cannot pass 4 GiB, and a mix without end would fill the disk first.
        if (!o.duration && !o.matches) return fail("--audio-out needs --duration or --matches: a run without end");
    }
    // The error is still empty here, which is what ok() reports as success.
    return r;
}
