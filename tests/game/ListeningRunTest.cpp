// The duel executable listening: --audio-out writes the run's mix as a WAV file a person can
// play, the same for the same command, and a file that cannot be written fails the run;
// --autoplay --by-ear plays from the mix alone and traces every decision beside the action it
// answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "support/DuelProcess.h"

namespace {

using duel_test::ReadFile;
using duel_test::RunResult;
using nlohmann::json;

class ListeningRunTest : public duel_test::DuelProcessTest {
protected:
    ListeningRunTest() : DuelProcessTest("listening") {}
    RunResult Run(const std::string& args) const { return RunDuel("", args, 60); }
};

std::vector<json> Events(const std::string& text, const char* kind) {
    std::vector<json> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const json e = json::parse(text.substr(at, end - at));
        if (e["ev"] == kind) out.push_back(e);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

}  // namespace

TEST_F(ListeningRunTest, AudioOutWritesTheMixOfTheRun) {
    ASSERT_EQ(Run("--headless --autoplay --duration 6 --seed 3 --audio-out a.wav").status, 0);
    ASSERT_EQ(Run("--headless --autoplay --duration 6 --seed 3 --audio-out b.wav").status, 0);
    auto clip = eng::LoadWav(Path("a.wav"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_NEAR(clip->Length(), 6.0f, 1.0f / 60);
    // The calm music from the first frame on, the start and the match after it: never silent
    // for long, and loud where the sounds are.
    int loudest = 0;
    size_t quietRun = 0, longestQuiet = 0;
    for (size_t i = 0; i < clip->Frames(); ++i) {
        const int v = std::abs(static_cast<int>(clip->Sample(i)));
        loudest = std::max(loudest, v);
        quietRun = v < 30 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    EXPECT_GT(loudest, 10000);
    EXPECT_LT(longestQuiet, 22050u / 10);
    EXPECT_TRUE(ReadFile(Path("a.wav")) == ReadFile(Path("b.wav"))) << "the same run mixes the same samples";

    const RunResult missing = Run("--headless --duration 1 --audio-out no_such_folder/m.wav");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "duel: cannot write the audio file no_such_folder/m.wav: No such file or directory\n");

    // A disk that fills half-way: one line, and the old file as it was. (The shell's file size
    // limit stands for the full disk; its signal is ignored, so the write fails as on one.)
    const std::string old = ReadFile(Path("a.wav"));
    const RunResult full = RunDuel("bash -c 'trap \"\" XFSZ; ulimit -f 64; exec \"$0\" \"$@\"'",
                                   "--headless --autoplay --duration 6 --seed 3 --audio-out a.wav", 60);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("\nduel: cannot write the audio file a.wav: File too large\n"), std::string::npos) << full.err;
    EXPECT_TRUE(ReadFile(Path("a.wav")) == old) << "the old mix is kept whole";
    for (const auto& entry : std::filesystem::directory_iterator(Path("")))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();
}

TEST_F(ListeningRunTest, ByEarDecisionsAnswerTheMonstersActionsAndAreTraced) {
    ASSERT_EQ(Run("--headless --autoplay --by-ear --matches 2 --seed 1 --trace ear.jsonl").status, 0);
    ASSERT_EQ(Run("--headless --autoplay --matches 1 --seed 1 --trace plain.jsonl").status, 0);
    EXPECT_TRUE(Events(ReadFile(Path("plain.jsonl")), "heard").empty()) << "only a player listening by ear hears";

    const std::string trace = ReadFile(Path("ear.jsonl"));
    std::vector<json> actions;
    for (const json& a : Events(trace, "action"))
        if (a["who"] == "Monster") actions.push_back(a);
    const std::vector<json> heard = Events(trace, "heard");
    ASSERT_GT(actions.size(), 20u);
    // Each action is answered by the first decision whose sound began with it, soon after.
    for (const json& h : heard) {
        ASSERT_TRUE(h["onset"].is_number()) << h;
        EXPECT_LT(h["t"].get<double>() - h["onset"].get<double>(), 0.25) << h;
    }
    std::vector<bool> used(heard.size(), false);
    size_t right = 0;
    for (const json& a : actions) {
        const double t = a["t"];
        for (size_t k = 0; k < heard.size(); ++k) {
            const double onset = heard[k]["onset"];
            if (used[k] || onset < t - 0.1 || onset >= t + 0.5) continue;
            used[k] = true;
            if (heard[k]["action"] == a["action"]) ++right;
            break;
        }
    }
    const size_t unmatched = static_cast<size_t>(std::count(used.begin(), used.end(), false));
    // The last action of a match may go unanswered; the benchmark has the exact figures.
    EXPECT_GE(right * 100, (actions.size() - 2) * 97) << right << " of " << actions.size() << " actions named right";
    EXPECT_LE(unmatched * 100, actions.size() * 5) << unmatched << " decisions answered no action";
}
