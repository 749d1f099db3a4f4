// Audio sources on the null device: one-shots on top of each other, the main clip with
// play/stop and loop, pitch, real-time playback through a pause, and the record of every play.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// A low rate keeps the buffers small: the longest clip here, 5 s, is 40000 samples.
constexpr int kRate = 8000;

// A silent mono clip of `seconds`.
std::shared_ptr<AudioClip> MakeClip(const std::string& name, float seconds) {
    AudioClipDef def;
    def.name = name;
    def.sampleRate = kRate;
    // The clip's length comes from its sample count alone: 0.25 s × 8000 is 2000 samples. The cast
    // drops any fraction of a sample.
    def.samples.assign(static_cast<size_t>(seconds * kRate), 0);
    return AudioClip::Create(std::move(def));
}

// Runs a function inside the per-frame step, as game code would.
class OnStep : public Behaviour<OnStep> {
public:
    std::function<void()> fn;
    void Step() override {
        if (fn) {
            // The function is moved out and the member cleared before the call, so it runs for one
            // frame only, and it may store a new function in fn without destroying itself while
            // running. The explicit null matters because a moved-from std::function may still hold
            // something.
            auto f = std::move(fn);
            fn = nullptr;
            f();
        }
    }
};

// The runner comes first because the scene, the components and the audio device are all reached
// after it is built. The device reference requires the current device to be a null device, and it
// goes on naming that one even if a test installs another.
struct AudioFixture : ::testing::Test {
    HeadlessRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& hero = scene.CreateObject("Hero");
    AudioSource& source = hero.AddComponent<AudioSource>();
    OnStep& onStep = hero.AddComponent<OnStep>();
    NullAudioDevice& device = *Audio::Current().NullDevice();

    void SetUp() override { runner.Step(); }
    // Runs `fn` in the next frame's step.
    void InFrame(std::function<void()> fn) {
        // The step runs the function before this returns, so callers may capture their locals by
        // reference.
        onStep.fn = std::move(fn);
        runner.Step();
    }
};

}  // namespace

TEST_F(AudioFixture, OneShotsOverlapAndAreRecordedWithSourceAndTimes) {
    auto arrow = MakeClip("Hero_1_Arrow", 0.5f);
    auto dodge = MakeClip("Hero_1_Dodge", 0.25f);
    // At half scale, 0.2 s of real time adds 0.1 s of game time, which pulls the two clocks apart
    // before the first play.
    Time::SetTimeScale(0.5f);
    runner.RunFor(0.2f);
    float firstReal = 0, firstGame = 0;
    InFrame([&] {
        // Read in the same step as the play, so the recorded times must equal these exactly.
        firstReal = Time::RealTime();
        firstGame = Time::GameTime();
        source.PlayOneShot(arrow);
    });
    runner.RunFor(0.1f);
    InFrame([&] { source.PlayOneShot(dodge, 0.5f); });
    EXPECT_EQ(source.VoiceCount(), 2) << "the second one-shot plays on top of the first";
    EXPECT_FALSE(source.IsPlaying()) << "one-shots are not the main clip";

    ASSERT_EQ(device.Plays().size(), 2u);
    const AudioPlay& first = device.Plays()[0];
    EXPECT_EQ(first.clip, "Hero_1_Arrow");
    EXPECT_EQ(first.source, "Hero");
    EXPECT_TRUE(first.oneShot);
    EXPECT_FLOAT_EQ(first.realTime, firstReal);
    EXPECT_FLOAT_EQ(first.gameTime, firstGame);
    EXPECT_LT(first.gameTime, first.realTime) << "game time ran at half speed";
    EXPECT_EQ(device.Plays()[1].clip, "Hero_1_Dodge");
    EXPECT_FLOAT_EQ(device.Plays()[1].volume, 0.5f);
    // 0.1 s of frames lie between the two plays, plus the one frame in which the second is made.
    EXPECT_NEAR(device.Plays()[1].realTime - first.realTime, 0.1f + runner.Dt(), 1e-4f);

    // The dodge (0.25 s) ends first, the arrow 0.5 s after it began; both leave the device.
    runner.RunFor(0.25f);
    // The arrow has sounded for about 0.35 s of its 0.5 s here. Another 0.2 s takes it past its
    // end.
    EXPECT_EQ(source.VoiceCount(), 1);
    runner.RunFor(0.2f);
    EXPECT_EQ(source.VoiceCount(), 0);
    EXPECT_EQ(device.LiveVoices(), 0u);
}

TEST_F(AudioFixture, PlayStartsTheClipAndASecondPlayRestartsIt) {
    source.clip = MakeClip("bgm_zhandou", 2.0f);
    source.Play();
    runner.RunFor(0.5f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4f);

    source.Play();
    // Read before any frame runs, so the restart has to happen within Play.
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(device.LiveVoices(), 1u) << "the old voice was stopped, not left sounding";
    // A restart is recorded as a play of its own.
    ASSERT_EQ(device.Plays().size(), 2u);
    EXPECT_FALSE(device.Plays()[1].oneShot);
    runner.RunFor(0.25f);
    EXPECT_NEAR(source.Time(), 0.25f, 1e-4f);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Stop goes back to the start, so it does not work as a pause.
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(device.LiveVoices(), 0u);
}

TEST_F(AudioFixture, LoopWrapsAndANonLoopingClipEnds) {
    struct Case {
        bool loop;
        float run;
        bool playing;
        float time;
    };
    // Looping time is the run less the whole rounds: 1.2 - 2 × 0.5 = 0.2. A clip that ran out
    // reads 0, not its length.
    const Case cases[] = {
        {true, 0.3f, true, 0.3f},
        {true, 1.2f, true, 0.2f},  // wrapped twice past 0.5 s
        {false, 0.3f, true, 0.3f},
        {false, 0.6f, false, 0.0f},
    };
    source.clip = MakeClip("loop", 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " after " << c.run << " s");
        // Set before Play, since the same source serves all the cases and each Play starts it
        // over.
        source.loop = c.loop;
        source.Play();
        runner.RunFor(c.run);
        EXPECT_EQ(source.IsPlaying(), c.playing);
        EXPECT_NEAR(source.Time(), c.time, 1e-3f);
    }
}

TEST_F(AudioFixture, PitchScalesHowFastEveryVoiceAdvances) {
    struct Case {
        float pitch;
        float run;
        float time;
        bool playing;
    };
    // While the clip sounds, its time is pitch × run, so 2 × 0.25 gives 0.5. At 2 × 0.55 = 1.1 it
    // has passed its 1 s and reads 0.
    const Case cases[] = {
        {2.0f, 0.25f, 0.5f, true},
        {2.0f, 0.55f, 0.0f, false},  // a 1 s clip is over after half a second
        {0.5f, 0.5f, 0.25f, true},
        {0.0f, 0.5f, 0.0f, true},    // pitch 0 holds the voice where it is
    };
    source.clip = MakeClip("clip", 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        source.pitch = c.pitch;
        source.Play();
        EXPECT_FLOAT_EQ(device.Plays().back().pitch, c.pitch);
        runner.RunFor(c.run);
        EXPECT_EQ(source.IsPlaying(), c.playing);
        EXPECT_NEAR(source.Time(), c.time, 1e-3f);
    }

    // One-shots follow the source's pitch, and a change reaches the device's voices.
    source.Stop();
    // The last case left the pitch at 0, which would hold the one-shot at its start.
    source.pitch = 1;
    source.PlayOneShot(MakeClip("shot", 1.0f));
    runner.RunFor(0.25f);
    // Changed while the one-shot is sounding. The next step carries it to the device.
    source.pitch = 3;
    runner.Step();
    ASSERT_EQ(device.LiveVoices(), 1u);
    runner.RunFor(0.25f);  // 0.25 + 3 × (dt + 0.25) > 1
    // At pitch 1 the shot would be only about halfway through its 1 s, so an empty source shows
    // that the new pitch reached a voice already playing.
    EXPECT_EQ(source.VoiceCount(), 0);
}

TEST_F(AudioFixture, VoicesRunOnRealTimeThroughAPause) {
    source.clip = MakeClip("music", 2.0f);
    source.Play();
    Time::SetTimeScale(0);
    const float gameBefore = Time::GameTime();
    runner.RunFor(0.5f);
    EXPECT_FLOAT_EQ(Time::GameTime(), gameBefore);
    // Game time stood still for the whole run, yet the clip moved on by the full 0.5 s.
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4f);
}

TEST_F(AudioFixture, StopDisableAndDestroySilenceEveryVoice) {
    auto clip = MakeClip("long", 5.0f);
    source.clip = clip;
    source.Play();
    source.PlayOneShot(clip);
    source.PlayOneShot(clip);
    // One main voice and two one-shots of the same clip, each with a voice of its own.
    EXPECT_EQ(device.LiveVoices(), 3u);
    // Stop ends the one-shots too, not just the main clip.
    source.Stop();
    EXPECT_EQ(source.VoiceCount(), 0);
    EXPECT_EQ(device.LiveVoices(), 0u);

    source.Play();
    source.PlayOneShot(clip);
    source.SetEnabled(false);
    EXPECT_EQ(source.VoiceCount(), 0);
    EXPECT_EQ(device.LiveVoices(), 0u);
    {
        LogCapture log;
        source.PlayOneShot(clip);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << "a disabled source does not play";
    }
    // Three plays before Stop and two before the source was disabled.
    EXPECT_EQ(device.Plays().size(), 5u) << "the refused play is not recorded";

    source.SetEnabled(true);
    // Gives the destruction a sounding voice to silence. After the step below, hero, source and
    // onStep are gone, so just the device may be read.
    source.PlayOneShot(clip);
    scene.Destroy(hero);
    runner.Step();
    EXPECT_EQ(device.LiveVoices(), 0u);
}

TEST_F(AudioFixture, ManyShortOneShotsAreFreedAsTheyEnd) {
    auto blip = MakeClip("blip", 0.05f);
    for (int i = 0; i < 200; ++i) {
        source.PlayOneShot(blip);
        // A step after every fourth play lets earlier blips end while new ones begin. The last
        // step comes at i = 196, so the three plays after it are still sounding when the loop
        // ends.
        if (i % 4 == 0) runner.Step();
    }
    EXPECT_GT(source.VoiceCount(), 1);
    // Twice the blip's 0.05 s, enough for the latest ones to finish.
    runner.RunFor(0.1f);
    EXPECT_EQ(source.VoiceCount(), 0);
    EXPECT_EQ(device.LiveVoices(), 0u);
    // The play count covers voices that have already ended, unlike the live count.
    EXPECT_EQ(device.PlayCount(), 200u);
}

TEST_F(AudioFixture, PlayListenersHearEveryPlayUntilRemoved) {
    std::vector<std::string> heard;
    Connection listening = Audio::Current().played.Connect(
        [&](const AudioPlay& p) { heard.push_back(p.source + ":" + p.clip + (p.oneShot ? ":shot" : ":main")); });
    source.clip = MakeClip("music", 1.0f);
    source.Play();
    source.PlayOneShot(MakeClip("Start", 0.2f));
    // After this the third one-shot still plays, but the listener no longer hears it. The listener
    // writes to a local vector, so it must be gone before the test returns.
    listening.Disconnect();
    source.PlayOneShot(MakeClip("late", 0.2f));
    EXPECT_EQ(heard, (std::vector<std::string>{"Hero:music:main", "Hero:Start:shot"}));
}

TEST_F(AudioFixture, PlayingWithoutAClipWarnsAndPlaysNothing) {
    LogCapture log;
    // The fixture gives the source no clip. Each of the two calls warns for itself.
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_TRUE(device.Plays().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, AClonedSourceKeepsItsSettingsAndPlaysNothing) {
    source.clip = MakeClip("music", 1.0f);
    source.volume = 0.25f;
    source.loop = true;
    // The original is sounding when it is cloned, so a copy that took over its playback would be
    // caught below.
    source.Play();
    SceneObject& copy = scene.Clone(hero);
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    // Equal pointers: the copy shares the clip rather than holding a second one.
    EXPECT_EQ(copied->clip, source.clip);
    EXPECT_FLOAT_EQ(copied->volume, 0.25f);
    EXPECT_TRUE(copied->loop);
    EXPECT_FALSE(copied->IsPlaying());
    copied->Play();
    // The record names the copy's own object, not the one it was cloned from.
    EXPECT_EQ(device.Plays().back().source, copy.Name());
    EXPECT_FLOAT_EQ(device.Plays().back().volume, 0.25f);
}

TEST_F(AudioFixture, ANewDeviceTakesOverTheSoundingVoices) {
    source.clip = MakeClip("music", 2.0f);
    source.Play();
    runner.RunFor(0.5f);
    // The new device is built while the old one still exists, so their addresses must differ. From
    // here the fixture's device is good for that comparison alone; calls go to the fresh one.
    Audio::Current().SetDevice(std::make_unique<NullAudioDevice>());
    NullAudioDevice* fresh = Audio::Current().NullDevice();
    ASSERT_NE(fresh, &device);
    // The voice was started on the old device, so it must have been handed over without another
    // Play.
    EXPECT_EQ(fresh->LiveVoices(), 1u);
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4f) << "the source keeps its place";
    source.Stop();
    EXPECT_EQ(fresh->LiveVoices(), 0u);
}
