// The software mixer behind the null device: what the sources play, at the times the engine's
// real clock says, resampled by pitch and scaled by volume, looping, held and stopped, into one
// stream that is the same every time; and nothing of it until someone asks for the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixLevels.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

constexpr int kRate = 8000;
constexpr float kDt = 1.0f / 50;  // 160 samples a frame

// A mono clip at kRate whose sample i is i × `step` (a ramp tells every sample apart).
std::shared_ptr<AudioClip> Ramp(const char* name, int frames, int step) {
    AudioClipDef def;
    def.name = name;
    def.sampleRate = kRate;
    for (int i = 0; i < frames; ++i) def.samples.push_back(static_cast<int16_t>(i * step));
    return AudioClip::Create(std::move(def));
}

float RampAt(int i, int step) { return static_cast<float>(i * step) / 32768.0f; }

struct Mixing {
    HeadlessRunner runner{kDt};
    NullAudioDevice& device = *Audio::Current().NullDevice();
    Mixer& mixer = device.StartMixing(MixerDef{kRate});
    AudioSource& hero = runner.GetScene().CreateObject("Hero").AddComponent<AudioSource>();
    AudioSource& music = runner.GetScene().CreateObject("Music").AddComponent<AudioSource>();
    std::vector<float> stream;

    // Steps `frames` frames, keeping every block (which must follow on from the last).
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            runner.Step();
            EXPECT_EQ(mixer.LastBlockStart(), stream.size());
            stream.insert(stream.end(), mixer.LastBlock().begin(), mixer.LastBlock().end());
        }
    }
    // The stream sample at the current real time: where a voice begun now starts.
    size_t Now() const { return static_cast<size_t>(Time::RealTime() * kRate + 0.5f); }
};

// Plays a little of everything and returns the stream with the sample where each play began.
struct Played {
    std::vector<float> stream;
    size_t shot = 0, fast = 0, loop = 0, held = 0, stopped = 0;
};

Played PlayEverything() {
    Mixing m;
    Played p;
    m.Run(3);
    p.shot = m.Now();
    m.hero.PlayOneShot(Ramp("shot", 300, 50), 0.5f);
    m.Run(5);
    p.fast = m.Now();
    m.hero.pitch = 2;
    m.hero.PlayOneShot(Ramp("fast", 400, 40));
    m.Run(5);
    p.loop = m.Now();
    m.music.clip = Ramp("loop", 100, 100);
    m.music.loop = true;
    m.music.volume = 0.25f;
    m.music.Play();
    m.Run(4);
    p.held = m.Now();
    m.music.pitch = 0;  // holds from the next frame's samples on
    m.Run(3);
    m.music.pitch = 1;
    m.Run(3);
    p.stopped = m.Now();
    m.music.Stop();
    m.Run(5);
    p.stream = m.stream;
    return p;
}

}  // namespace

TEST(MixerTest, VoicesSoundFromTheirStartAtTheirPitchAndVolume) {
    const Played p = PlayEverything();
    const std::vector<float>& s = p.stream;
    for (size_t i = 0; i < p.shot; ++i) ASSERT_EQ(s[i], 0.0f) << "nothing plays before the first start, " << i;
    // Every voice is mixed at the mix's headroom.
    const float g = kMixHeadroom;
    for (int k = 0; k < 300; ++k) ASSERT_NEAR(s[p.shot + static_cast<size_t>(k)], g * 0.5f * RampAt(k, 50), 1e-6f) << k;
    for (size_t i = p.shot + 300; i < p.fast; ++i) ASSERT_EQ(s[i], 0.0f) << "a one-shot ends with its clip, " << i;
    // Pitch 2 reads every other sample: 400 samples last 200.
    for (int k = 0; k < 199; ++k) ASSERT_NEAR(s[p.fast + static_cast<size_t>(k)], g * RampAt(2 * k, 40), 1e-6f) << k;
    for (size_t i = p.fast + 200; i < p.loop; ++i) ASSERT_EQ(s[i], 0.0f) << i;
}

TEST(MixerTest, ALoopWrapsHoldsAndStopsOnTheEnginesClock) {
    const Played p = PlayEverything();
    const std::vector<float>& s = p.stream;
    auto loopAt = [](size_t k) { return kMixHeadroom * 0.25f * RampAt(static_cast<int>(k % 100), 100); };
    // Round and round until the pitch went to 0: a change made after a frame holds from the
    // samples of the next, which the source's own position covers at the new pitch too.
    const size_t holdFrom = p.held;
    for (size_t k = 0; p.loop + k < holdFrom; ++k) ASSERT_NEAR(s[p.loop + k], loopAt(k), 1e-6f) << k;
    // Held for three frames: silent, and it goes on from where it stopped.
    const size_t frame = static_cast<size_t>(kDt * kRate);
    for (size_t i = holdFrom; i < holdFrom + 3 * frame; ++i) ASSERT_EQ(s[i], 0.0f) << i;
    const size_t resumed = holdFrom + 3 * frame, playedBefore = holdFrom - p.loop;
    for (size_t k = 0; resumed + k < p.stopped; ++k) ASSERT_NEAR(s[resumed + k], loopAt(playedBefore + k), 1e-6f) << k;
    for (size_t i = p.stopped; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << "stopped at its stop time, " << i;
}

// Loud voices piled up never pass the ceiling: the limiter lowers just them, and once they end
// the gain comes back, so a quiet voice after them plays at the plain headroom again.
TEST(MixerTest, APileUpNeverPassesTheCeiling) {
    Mixing m;
    m.Run(2);
    AudioClipDef loud;
    loud.name = "loud";
    loud.sampleRate = kRate;
    for (int i = 0; i < 800; ++i) loud.samples.push_back(static_cast<int16_t>(i % 2 ? 30000 : -30000));
    std::shared_ptr<AudioClip> clip = AudioClip::Create(std::move(loud));
    for (int k = 0; k < 4; ++k) m.hero.PlayOneShot(clip);
    m.Run(50);  // a second: the pile-up of 0.1 s and the gain's return
    const size_t quiet = m.Now();
    m.hero.PlayOneShot(Ramp("quiet", 2000, 10));
    m.Run(20);
    float most = 0;
    for (float v : m.stream) most = std::max(most, std::fabs(v));
    EXPECT_LE(most, kMixCeiling + 1e-6f);
    EXPECT_GT(most, kMixCeiling * 0.99f) << "the pile-up is limited at the ceiling, not far under it";
    EXPECT_GT(m.mixer.Limited(), 0u);
    for (int k = 0; k < 2000; ++k) ASSERT_NEAR(m.stream[quiet + static_cast<size_t>(k)], kMixHeadroom * RampAt(k, 10), 1e-4f) << k;
}

TEST(MixerTest, TheSamePlaysMixTheSameStream) {
    const Played a = PlayEverything(), b = PlayEverything();
    ASSERT_FALSE(a.stream.empty());
    EXPECT_TRUE(a.stream == b.stream);
}

TEST(MixerTest, NothingIsMixedUntilSomeoneAsks) {
    HeadlessRunner runner{kDt};
    NullAudioDevice& device = *Audio::Current().NullDevice();
    EXPECT_EQ(device.GetMixer(), nullptr);
    auto& hero = runner.GetScene().CreateObject("Hero").AddComponent<AudioSource>();
    runner.Step();
    hero.PlayOneShot(Ramp("before", 8000, 1));
    runner.Step();
    Mixer& mixer = device.StartMixing(MixerDef{kRate});
    EXPECT_EQ(&device.StartMixing(), &mixer) << "one mixer per device";
    EXPECT_TRUE(mixer.Voices().empty()) << "a voice begun before the mixer stays out of it";
    hero.PlayOneShot(Ramp("after", 8000, 1), 0.5f);
    const std::vector<VoiceInfo> voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "after");
    EXPECT_TRUE(voices[0].oneShot);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(voices[0].startTime, Time::RealTime());
    runner.Step();
    EXPECT_EQ(mixer.LastBlock().size(), static_cast<size_t>(kDt * kRate));
}
