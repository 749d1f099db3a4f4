// The listening player's ear, on streams made of the game's own sounds: it names each monster
// sound where it begins, over silence and over the boss music with the hero's sounds in
// between, and hears no monster in the music and the hero's sounds alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ActionEar.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/resources/Resources.h"
#include "support/EngineTest.h"

namespace {

// Streams, ears and sample positions all use this rate, so onsets and start positions compare
// directly; a tenth of a second is 2205 samples.
constexpr int kRate = 22050;
const std::filesystem::path SoundDir = DUEL_BINARY_DIR "/Resources/Sound";

// As the game loads it: the music is Ogg Vorbis, the effects WAV.
std::shared_ptr<eng::AudioClip> Load(const std::string& name) {
    const auto ogg = SoundDir / (name + ".ogg");
    return std::filesystem::exists(ogg) ? eng::LoadOgg(ogg) : eng::LoadWav(SoundDir / (name + ".wav"));
}

// The clip at pitch 1 in a 22050 Hz stream, as the mixer renders it.
std::vector<float> AtStreamRate(const eng::AudioClip& clip) {
    std::vector<float> out;
    // Source frames to advance for each output sample: a 44100 Hz clip gives 2, a 22050 Hz clip
    // gives 1.
    const double step = static_cast<double>(clip.SampleRate()) / kRate;
    // Stopping before the last frame keeps Sample(i + 1) in range, so a clip of fewer than two
    // frames gives an empty stream.
    for (double pos = 0; pos + 1 < static_cast<double>(clip.Frames()); pos += step) {
        const auto i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        // Blends the two neighbouring frames by distance: at pos 2.25, frame 2 counts 0.75 and
        // frame 3 counts 0.25. Dividing by 32768 brings 16-bit amplitudes to about -1 to 1.
        out.push_back(static_cast<float>((clip.Sample(i) * (1 - f) + clip.Sample(i + 1) * f) / 32768.0));
    }
    return out;
}

// Adds to what is already there, so overlapping sounds sum, without clamping. A sound that runs
// past the end of the stream is cut off there.
void AddAt(std::vector<float>& stream, const std::vector<float>& sound, size_t at, float gain = 1) {
    for (size_t i = 0; i < sound.size() && at + i < stream.size(); ++i) stream[at + i] += gain * sound[i];
}

ActionEar LearnedEar() {
    ActionEar ear(kRate);
    const std::pair<State, const char*> sounds[] = {
        {State::arrow, "Monster_1_Arrow"}, {State::attack, "Monster_1_Attack"}, {State::dodge, "Monster_1_Dodge"}};
    for (auto [action, name] : sounds) {
        auto clip = Load(name);
        // A fatal ASSERT can't be used in a function that returns a value, so the check below
        // keeps a missing clip from being dereferenced.
        EXPECT_TRUE(clip) << name;
        if (clip) ear.Learn(action, *clip);
    }
    return ear;
}

// Everything the ear hears in `stream`, fed in blocks of one 60 Hz frame.
std::vector<ActionEar::Heard> ListenAll(ActionEar& ear, const std::vector<float>& stream) {
    std::vector<ActionEar::Heard> all;
    // Whole-number division gives 367 samples, so a stream of 1000 is fed as 367, 367 and 266.
    const size_t block = kRate / 60;
    for (size_t at = 0; at < stream.size(); at += block) {
        const size_t n = std::min(block, stream.size() - at);
        for (const auto& h : ear.Listen(std::span<const float>(stream.data() + at, n), at)) all.push_back(h);
    }
    return all;
}

// The ear as the automatic player makes it: every effect of the content learned.
ActionEar ContentEar() {
    const std::filesystem::path content = DUEL_BINARY_DIR "/Resources";
    const auto& roots = eng::Resources::Roots();
    // The roots outlive one call and the tests build several ears, so the folder is added only
    // when it isn't there yet.
    if (std::find(roots.begin(), roots.end(), content) == roots.end()) eng::Resources::AddRoot(content);
    ActionEar ear(kRate);
    ear.LearnContent([](std::string_view clip) {
        if (clip == "Monster_1_Arrow") return State::arrow;
        if (clip == "Monster_1_Attack") return State::attack;
        if (clip == "Monster_1_Dodge") return State::dodge;
        return State::idle;
    });
    return ear;
}

}  // namespace

using ActionEarTest = EngineTest;

TEST_F(ActionEarTest, NamesEachMonsterSoundWhereItBegins) {
    ActionEar ear = LearnedEar();
    const std::pair<State, const char*> plays[] = {{State::attack, "Monster_1_Attack"},
                                                   {State::dodge, "Monster_1_Dodge"},
                                                   {State::arrow, "Monster_1_Arrow"},
                                                   {State::attack, "Monster_1_Attack"}};
    std::vector<float> stream(static_cast<size_t>(kRate * 5), 0.0f);
    std::vector<size_t> starts;
    for (size_t k = 0; k < std::size(plays); ++k) {
        // Plays begin a little over 0.9 s apart; the growing 37-sample shift keeps them off an
        // even grid.
        starts.push_back(static_cast<size_t>(kRate * (0.5 + 0.9 * static_cast<double>(k))) + 37 * k);
        AddAt(stream, AtStreamRate(*Load(plays[k].second)), starts.back());
    }
    auto heard = ListenAll(ear, stream);
    // Must be fatal: the loop below uses the index of each heard sound to read plays and starts,
    // and an extra one would run past both.
    ASSERT_EQ(heard.size(), std::size(plays));
    for (size_t k = 0; k < heard.size(); ++k) {
        EXPECT_EQ(heard[k].action, plays[k].first) << k;
        EXPECT_NEAR(static_cast<double>(heard[k].onsetSample), static_cast<double>(starts[k]), BandSpectrum::Hop) << k;
    }
}

TEST_F(ActionEarTest, HearsTheMonsterOverTheBossMusicAndNotTheHero) {
    auto boss = Load("bgm_zhandou_2");
    ASSERT_TRUE(boss);
    std::vector<float> music = AtStreamRate(*boss);
    for (float& v : music) v *= 0.6f;  // the music source's volume
    const char* monster[] = {"Monster_1_Arrow", "Monster_1_Attack", "Monster_1_Dodge"};
    const State actions[] = {State::arrow, State::attack, State::dodge};
    const char* hero[] = {"Hero_1_Attack", "Hero_1_Dodge", "Hero_1_Arrow"};  // each one's answer
    std::vector<float> withMonster = music, heroOnly = music;
    std::vector<size_t> starts;
    std::vector<State> played;
    // Leaves more than 0.8 s of music after each start, so the hero's answer also begins inside
    // it. Ten seconds of music would give 11 plays, the last at 8.8 s.
    for (size_t k = 0; 0.8 * static_cast<double>(k + 2) * kRate < static_cast<double>(music.size()); ++k) {
        const size_t at = static_cast<size_t>(0.8 * static_cast<double>(k + 1) * kRate);
        // A fixed order that shifts every three plays: 0, 1, 2, then 1, 2, 0, then 2, 0, 1. No
        // sound directly follows itself.
        const size_t which = (k * 7 + k / 3) % 3;
        AddAt(withMonster, AtStreamRate(*Load(monster[which])), at);
        starts.push_back(at);
        played.push_back(actions[which]);
        // The hero answers 0.3 s later, in both streams.
        for (auto* stream : {&withMonster, &heroOnly}) AddAt(*stream, AtStreamRate(*Load(hero[which])), at + kRate * 3 / 10);
    }
    ActionEar ear = ContentEar();
    const auto heard = ListenAll(ear, withMonster);
    size_t right = 0;
    // Walks both lists once, which needs the heard sounds in onset order. For a start at 17640,
    // onsets from 15435 to 19844 match. Starts lie 0.8 s apart, so one heard sound can't count for
    // two of them.
    for (size_t k = 0, h = 0; k < starts.size(); ++k) {
        while (h < heard.size() && heard[h].onsetSample + kRate / 10 < starts[k]) ++h;
        if (h < heard.size() && heard[h].onsetSample < starts[k] + kRate / 10 && heard[h].action == played[k]) ++right;
    }
    // Multiplying avoids rounding: with 50 starts all must be right, with 100 one may be missed.
    EXPECT_GE(right * 100, starts.size() * 99) << right << " of " << starts.size() << " named right";
    EXPECT_LE(heard.size(), starts.size() + 1);

    // A new ear, because this stream is fed from sample 0 again.
    ActionEar other = ContentEar();
    EXPECT_LE(ListenAll(other, heroOnly).size(), 1u) << "the music and the hero's own moves are no monster";
}

TEST_F(ActionEarTest, TheHerosOwnMovesAreNoMonster) {
    auto battle = Load("bgm_zhandou_1");
    ASSERT_TRUE(battle);
    std::vector<float> music = AtStreamRate(*battle);
    for (float& v : music) v *= 0.6f;  // the music source's volume
    for (const char* name : {"Hero_1_Arrow", "Hero_1_Attack", "Hero_1_Dodge"}) {
        SCOPED_TRACE(name);
        const std::vector<float> sound = AtStreamRate(*Load(name));
        std::vector<float> quiet(static_cast<size_t>(kRate * 2), 0.0f), loud = music;
        AddAt(quiet, sound, kRate / 2);
        size_t plays = 0;
        // Plays start 15536 samples apart, and the condition admits only those that fit whole, so
        // the inner loop needs no bounds check of its own.
        for (size_t at = kRate / 2; at + sound.size() < loud.size(); at += kRate * 7 / 10 + 101, ++plays)
            for (size_t i = 0; i < sound.size(); ++i) loud[at + i] += sound[i];
        ActionEar alone = ContentEar(), over = ContentEar();
        EXPECT_TRUE(ListenAll(alone, quiet).empty());
        EXPECT_TRUE(ListenAll(over, loud).empty()) << "in " << plays << " plays over the battle music";

    }
}
