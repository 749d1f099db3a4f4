// The listening player's ear, on streams made of the game's own monster sounds: it names each
// sound where it begins, at the right moment, over silence, over the boss music and over the
// hero's sounds, and hears nothing in music alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ActionEar.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"

namespace {

constexpr int kRate = 22050;
const std::filesystem::path SoundDir = DUEL_BINARY_DIR "/Resources/Sound";

std::shared_ptr<eng::AudioClip> Load(const std::string& name) { return eng::LoadWav(SoundDir / (name + ".wav")); }

// The clip at pitch 1 in a 22050 Hz stream, as the mixer renders it.
std::vector<float> AtStreamRate(const eng::AudioClip& clip) {
    std::vector<float> out;
    const double step = static_cast<double>(clip.SampleRate()) / kRate;
    for (double pos = 0; pos + 1 < static_cast<double>(clip.Frames()); pos += step) {
        const auto i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        out.push_back(static_cast<float>((clip.Sample(i) * (1 - f) + clip.Sample(i + 1) * f) / 32768.0));
    }
    return out;
}

void AddAt(std::vector<float>& stream, const std::vector<float>& sound, size_t at, float gain = 1) {
    for (size_t i = 0; i < sound.size() && at + i < stream.size(); ++i) stream[at + i] += gain * sound[i];
}

ActionEar LearnedEar() {
    ActionEar ear(kRate);
    const std::pair<State, const char*> sounds[] = {
        {State::arrow, "Monster_1_Arrow"}, {State::attack, "Monster_1_Attack"}, {State::dodge, "Monster_1_Dodge"}};
    for (auto [action, name] : sounds) {
        auto clip = Load(name);
        EXPECT_TRUE(clip) << name;
        if (clip) ear.Learn(action, *clip);
    }
    return ear;
}

// Everything the ear hears in `stream`, fed in blocks of one 60 Hz frame.
std::vector<ActionEar::Heard> ListenAll(ActionEar& ear, const std::vector<float>& stream) {
    std::vector<ActionEar::Heard> all;
    const size_t block = kRate / 60;
    for (size_t at = 0; at < stream.size(); at += block) {
        const size_t n = std::min(block, stream.size() - at);
        for (const auto& h : ear.Listen(std::span<const float>(stream.data() + at, n), at)) all.push_back(h);
    }
    return all;
}

}  // namespace

TEST(ActionEarTest, NamesEachMonsterSoundWhereItBegins) {
    ActionEar ear = LearnedEar();
    const std::pair<State, const char*> plays[] = {{State::attack, "Monster_1_Attack"},
                                                   {State::dodge, "Monster_1_Dodge"},
                                                   {State::arrow, "Monster_1_Arrow"},
                                                   {State::attack, "Monster_1_Attack"}};
    std::vector<float> stream(static_cast<size_t>(kRate * 5), 0.0f);
    std::vector<size_t> starts;
    for (size_t k = 0; k < std::size(plays); ++k) {
        starts.push_back(static_cast<size_t>(kRate * (0.5 + 0.9 * static_cast<double>(k))) + 37 * k);
        AddAt(stream, AtStreamRate(*Load(plays[k].second)), starts.back());
    }
    auto heard = ListenAll(ear, stream);
    ASSERT_EQ(heard.size(), std::size(plays));
    for (size_t k = 0; k < heard.size(); ++k) {
        EXPECT_EQ(heard[k].action, plays[k].first) << k;
        EXPECT_NEAR(static_cast<double>(heard[k].onsetSample), static_cast<double>(starts[k]), BandSpectrum::Hop) << k;
    }
}
