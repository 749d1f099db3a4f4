// The sound manager: clips by name from the "Sound" folder, the per-name cool-down on real
// time, music on the main camera's source.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Scripts/Core/GameEvents.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 64;  // exact in binary: 0.5 s is 32 frames, to the bit

// A resource root of its own with "Sound/<name>.wav" files of `frames` samples each.
struct SoundRoot {
    fs::path dir;
    explicit SoundRoot(const std::vector<std::string>& names, size_t frames = 8000) {
        // Test processes may run side by side: the folder name carries the process id.
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("duel_sound_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(dir / "Sound");
        for (const std::string& name : names) {
            AudioClipDef def;
            def.name = name;
            def.sampleRate = 8000;
            def.samples.assign(frames, 0);
            for (size_t i = 0; i < frames; ++i) def.samples[i] = static_cast<int16_t>((i % 40) * 400 - 8000);
            SaveWav(dir / "Sound" / (name + ".wav"), *AudioClip::Create(std::move(def)));
        }
        Resources::AddRoot(dir);
    }
    ~SoundRoot() {
        Resources::RemoveRoot(dir);
        Resources::UnloadAll();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

struct Sounds : ::testing::Test {
    HeadlessRunner runner{kDt};
    SoundRoot root{{"Hit", "Swing", "bgm_a", "bgm_b"}};
    Scene& scene = runner.GetScene();
    SceneObject& cameraObj = scene.CreateObject(Camera::kMainName);
    AudioSource& music = [this]() -> AudioSource& {
        cameraObj.AddComponent<Camera>();
        return cameraObj.AddComponent<AudioSource>();
    }();
    SoundManager& mgr = scene.CreateObject("Managers").AddComponent<SoundManager>();
    AudioSource& a = scene.CreateObject("A").AddComponent<AudioSource>();
    AudioSource& b = scene.CreateObject("B").AddComponent<AudioSource>();
    std::vector<std::string> musicEvents;
    eng::Connection heard =
        GameEvents::Current().musicStarted.Connect([this](std::string_view name) { musicEvents.emplace_back(name); });

    void SetUp() override {
        runner.Step();
        mgr.Initialize();
    }

    // The sources that played `clip`, in order.
    std::vector<std::string> PlaysOf(const std::string& clip) const {
        std::vector<std::string> out;
        for (const AudioPlay& p : Audio::Current().NullDevice()->Plays())
            if (p.clip == clip) out.push_back(p.source);
        return out;
    }
    size_t CountOf(const std::string& clip) const { return PlaysOf(clip).size(); }
};

}  // namespace

TEST_F(Sounds, CooldownIsPerNameSharedBySourcesAndCountedOnRealTime) {
    ASSERT_EQ(mgr.soundCacheDic.count("Hit"), 1u);
    mgr.PlayEffect(&a, "Hit");
    EXPECT_EQ(PlaysOf("Hit"), std::vector<std::string>{"A"});

    runner.StepFrames(19);  // 0.3 s
    mgr.PlayEffect(&a, "Hit");
    mgr.PlayEffect(&b, "Hit");  // another source, same name: still blocked
    EXPECT_EQ(CountOf("Hit"), 1u);
    mgr.PlayEffect(&b, "Swing");  // another name is free
    EXPECT_EQ(PlaysOf("Swing"), std::vector<std::string>{"B"});

    runner.StepFrames(12);  // 1/64 s short of 0.5 s after the first play
    mgr.PlayEffect(&b, "Hit");
    EXPECT_EQ(CountOf("Hit"), 1u) << "refused plays do not extend the block, but it still holds";
    runner.Step();  // exactly 0.5 s
    mgr.PlayEffect(&b, "Hit");
    EXPECT_EQ(PlaysOf("Hit"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Sounds, ThePauseDoesNotHoldTheCooldownAndClearingFreesAtOnce) {
    Time::SetTimeScale(0);
    mgr.PlayEffect(&a, "Hit");
    runner.StepFrames(32);  // 0.5 s of real time, no game time
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    mgr.PlayEffect(&a, "Hit");
    EXPECT_EQ(CountOf("Hit"), 2u);

    mgr.ClearCooldown("Hit");
    mgr.PlayEffect(&a, "Hit");
    EXPECT_EQ(CountOf("Hit"), 3u);
    mgr.ClearCooldown("never played");  // no entry: nothing to do
}

TEST_F(Sounds, UnknownAndEmptyNames) {
    LogCapture log;
    mgr.PlayEffect(&a, "Nope");
    EXPECT_EQ(log.Count(LogLevel::Error, "Sound not found: Nope"), 1);
    EXPECT_EQ(mgr.soundCooldownDic.count("Nope"), 0u) << "no cool-down for a sound that did not play";
    mgr.PlayEffectRandomPitch(&a, "Nope");
    EXPECT_EQ(log.Count(LogLevel::Error, "Sound not found: Nope"), 2);

    mgr.PlayEffect(&a, "");
    mgr.PlayMusic("");
    EXPECT_EQ(log.Entries().size(), 2u) << "an empty name is silent and says nothing";
    EXPECT_EQ(Audio::Current().NullDevice()->PlayCount(), 0u);
    EXPECT_EQ(mgr.soundCacheDic.count("hit"), 0u) << "names are compared exactly";
}

TEST_F(Sounds, MusicSwitchesOnTheCameraSourceAndAMissingNameKeepsItPlaying) {
    EXPECT_EQ(mgr.musicAudioSource.Get(), &music);
    mgr.PlayMusic("bgm_a");
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->Name(), "bgm_a");
    EXPECT_TRUE(music.IsPlaying());

    LogCapture log;
    runner.StepFrames(10);
    mgr.PlayMusic("bgm_missing");
    EXPECT_EQ(log.Count(LogLevel::Error, "Sound not found: bgm_missing"), 1);
    EXPECT_EQ(music.clip->Name(), "bgm_a");
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(music.Time(), 0.0f) << "not restarted";

    mgr.PlayMusic("bgm_b");
    EXPECT_EQ(music.clip->Name(), "bgm_b");
    EXPECT_EQ(music.Time(), 0.0f) << "from its start";
    EXPECT_EQ(musicEvents, (std::vector<std::string>{"bgm_a", "bgm_b"}));

    // Music sets no cool-down but obeys one: a name just played as an effect is refused.
    mgr.PlayMusic("bgm_a");
    EXPECT_EQ(music.clip->Name(), "bgm_a");
    mgr.PlayEffect(&a, "bgm_b");
    mgr.PlayMusic("bgm_b");
    EXPECT_EQ(music.clip->Name(), "bgm_a");
    EXPECT_EQ(musicEvents.size(), 3u);
}

TEST_F(Sounds, RandomPitchStaysOnTheSource) {
    a.pitch = 2;
    mgr.PlayEffectRandomPitch(&a, "Hit", 0);
    EXPECT_EQ(a.pitch, 1.0f) << "no spread gives exactly 1";
    for (int i = 0; i < 20; ++i) {
        mgr.ClearCooldown("Swing");
        mgr.PlayEffectRandomPitch(&b, "Swing");
        EXPECT_GE(b.pitch, 0.9f);
        EXPECT_LE(b.pitch, 1.1f);
        EXPECT_EQ(Audio::Current().NullDevice()->Plays().back().pitch, b.pitch);
    }
    EXPECT_EQ(mgr.soundCooldownDic.count("Hit"), 1u) << "the random-pitch play blocks its name too";
}

TEST_F(Sounds, ReinitialisingKeepsTheMusicFieldWhenTheCameraHasNoSourceAndWarnsOnce) {
    LogCapture log;
    scene.DestroyImmediate(music);
    AudioSource& other = scene.CreateObject("MusicBox").AddComponent<AudioSource>();
    mgr.musicAudioSource = &other;
    mgr.Initialize();
    mgr.Initialize();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(mgr.musicAudioSource.Get(), &other);
    mgr.PlayMusic("bgm_a");
    EXPECT_TRUE(other.IsPlaying());
}

TEST(SoundLoading, ALaterClipOfTheSameNameReplacesTheEarlierOne) {
    HeadlessRunner runner;
    SoundRoot first({"Hit"}, 800);
    SoundRoot second({"Hit"}, 1600);
    SoundManager& mgr = runner.GetScene().CreateObject("Managers").AddComponent<SoundManager>();
    runner.Step();
    LogCapture log;
    mgr.Initialize();
    ASSERT_EQ(mgr.soundCacheDic.count("Hit"), 1u);
    EXPECT_EQ(mgr.soundCacheDic.find("Hit")->second->Frames(), 1600u);
}

// The web page's sounds arrive after its first frame: until then a name not loaded is silently
// not played, the music asked for waits and starts when the clips arrive; afterwards a missing
// name is an error again.
TEST_F(Sounds, ClipsArrivingLaterAreSilentUntilThereAndTheMusicAskedForStartsThen) {
    LogCapture log;
    SoundManager::ExpectClipsLater();
    mgr.PlayEffect(&a, "Late");
    mgr.PlayMusic("bgm_a_late");
    mgr.PlayMusic("bgm_late");  // the last asked for is the one that starts
    mgr.PlayEffect(&a, "Hit");  // what is there plays as ever
    EXPECT_EQ(CountOf("Late") + CountOf("bgm_late") + CountOf("bgm_a_late"), 0u);
    EXPECT_EQ(PlaysOf("Hit"), std::vector<std::string>{"A"});
    EXPECT_TRUE(log.Entries().empty()) << "nothing is said of a sound still on its way";
    EXPECT_TRUE(musicEvents.empty());

    SoundRoot late{{"Late", "bgm_late"}};
    mgr.ClipsArrived();
    EXPECT_EQ(PlaysOf("bgm_late"), std::vector<std::string>{std::string(Camera::kMainName)});
    EXPECT_EQ(musicEvents, std::vector<std::string>{"bgm_late"});
    mgr.PlayEffect(&b, "Late");
    EXPECT_EQ(PlaysOf("Late"), std::vector<std::string>{"B"});
    mgr.PlayEffect(&a, "Nope");
    EXPECT_EQ(log.Count(LogLevel::Error, "Sound not found: Nope"), 1) << "once arrived, a missing name is an error";
}
