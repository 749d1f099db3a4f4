// The OpenAL sound device. Opening the default output either works or gives nothing with one
// log line (machines without a sound card, such as CI). The voices are tested on OpenAL Soft's
// silent output, which every machine has: each test runs in a process of its own under ctest,
// so choosing that output before the first OpenAL call holds for the whole test. That output
// plays in real time, so the streamed music is heard through its seam in fractions of a second
// by starting near its end.
#include <gtest/gtest.h>

#ifdef DUEL_HAS_OPENAL

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixLevels.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OggDecoder.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/OpenAlDevice.h"

using namespace eng;

namespace {

// A short tone, mono or stereo.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds, int channels = 1, double amplitude = 8000) {
    AudioClipDef def;
    def.name = name;
    def.sampleRate = 22050;
    def.channels = channels;
    const auto frames = static_cast<size_t>(seconds * static_cast<float>(def.sampleRate));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            def.samples.push_back(static_cast<int16_t>(amplitude * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / def.sampleRate)));
    return AudioClip::Create(std::move(def));
}

VoiceStart Start(const AudioClip& clip, bool oneShot, bool loop = false) {
    VoiceStart s;
    s.clip = &clip;
    s.clipName = clip.Name();
    s.sourceName = "Hero";
    s.oneShot = oneShot;
    s.loop = loop;
    return s;
}

// The music as the build encodes it (the loop of the title screen), or null without oggenc.
std::shared_ptr<AudioClip> Music() {
    const std::filesystem::path file = std::filesystem::path(DUEL_BINARY_DIR) / "Resources" / "Sound" / "bgm_zhandou.ogg";
    return std::filesystem::exists(file) ? LoadOgg(file) : nullptr;
}

// Lets the output play until `done` or for `seconds` of real time at most, the device fed a
// hundred times a second as a game's frames would; whether `done` came true.
bool PlayUntil(OpenAlDevice& device, const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        device.Mix(0.01f);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}
void PlayFor(OpenAlDevice& device, double seconds) { PlayUntil(device, [] { return false; }, seconds); }

// The device on OpenAL Soft's silent output, or a skip when this OpenAL has none (or the
// process already opened another output).
std::unique_ptr<OpenAlDevice> SilentDevice(OpenAlDeviceDef def = {}) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // a choice made outside the test wins
    return OpenAlDevice::Create(def);
}

}  // namespace

TEST(OpenAlDevice, BeginsChangesAndStopsVoicesOnOneBufferPerClip) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    auto device = SilentDevice();
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    auto mono = Tone("mono", 0.2f), stereo = Tone("stereo", 0.2f, 2);

    VoiceId a = device->BeginVoice(Start(*mono, true));
    VoiceId b = device->BeginVoice(Start(*mono, true));
    VoiceId c = device->BeginVoice(Start(*stereo, false, true));
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(c, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(device->ActiveVoices(), 3);
    EXPECT_EQ(device->BufferCount(), 2) << "one buffer per clip, however often it plays";

    device->SetVoicePitch(c, 1.5f);
    device->SetVoiceVolume(c, 0.25f);
    device->SetVoiceLoop(c, false);
    device->SetVoicePitch(c, 0);  // held
    device->Mix(1.0f / 60);
    EXPECT_EQ(device->ActiveVoices(), 3) << "a held voice keeps its source";
    device->SetVoicePitch(c, 1);

    device->StopVoice(a);
    device->StopVoice(a);       // twice
    device->StopVoice(0);       // no voice
    device->StopVoice(999999);  // never given
    EXPECT_EQ(device->ActiveVoices(), 2);
    device->SetVoicePitch(a, 2);  // a stopped voice ignores changes
    EXPECT_EQ(device->ActiveVoices(), 2);
}

TEST(OpenAlDevice, RefusesWhatCannotSound) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    auto device = SilentDevice();
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    auto empty = AudioClip::Create(AudioClipDef{"empty", 22050, 1, {}});
    auto tone = Tone("tone", 0.1f);
    EXPECT_EQ(device->BeginVoice(VoiceStart{}), 0u) << "no clip";
    EXPECT_EQ(device->BeginVoice(Start(*empty, true)), 0u) << "no samples";
    VoiceStart late = Start(*tone, true);
    late.offset = 5;
    EXPECT_EQ(device->BeginVoice(late), 0u) << "starting past the end of a one-time clip";
    late.loop = true;
    late.oneShot = false;
    EXPECT_NE(device->BeginVoice(late), 0u) << "a loop wraps its offset";
    EXPECT_EQ(device->ActiveVoices(), 1);
}

TEST(OpenAlDevice, AFullPoolGivesTheOldestOneShotsSourceAway) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    OpenAlDeviceDef def;
    def.voices = 4;
    auto device = SilentDevice(def);
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    ASSERT_EQ(device->PoolSize(), 4);
    auto music = Tone("music", 1.0f), hit = Tone("hit", 0.5f);

    VoiceId main = device->BeginVoice(Start(*music, false, true));
    std::vector<VoiceId> shots;
    for (int i = 0; i < 3; ++i) shots.push_back(device->BeginVoice(Start(*hit, true)));
    EXPECT_EQ(device->ActiveVoices(), 4);
    VoiceId extra = device->BeginVoice(Start(*hit, true));
    ASSERT_NE(extra, 0u);
    EXPECT_EQ(device->ActiveVoices(), 4);
    // The first one-shot lost its source: stopping it now frees nothing; the music plays on.
    device->StopVoice(shots[0]);
    EXPECT_EQ(device->ActiveVoices(), 4);
    device->StopVoice(shots[1]);
    EXPECT_EQ(device->ActiveVoices(), 3);

    // Only main voices left: a new one finds no source to take.
    for (VoiceId v : {shots[2], extra}) device->StopVoice(v);
    for (int i = 0; i < 3; ++i) EXPECT_NE(device->BeginVoice(Start(*music, false)), 0u);
    EXPECT_EQ(device->BeginVoice(Start(*music, false)), 0u);
    device->StopVoice(main);
    EXPECT_NE(device->BeginVoice(Start(*hit, true)), 0u);
}

TEST(OpenAlDevice, PlaysTheGamesSourcesOnceInstalled) {
    auto device = SilentDevice();
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    OpenAlDevice* openal = device.get();
    HeadlessRunner runner;
    Audio::Current().SetDevice(std::move(device));
    EXPECT_STREQ(Audio::Current().Device().Name(), "openal");
    auto& source = runner.GetScene().CreateObject("Hero").AddComponent<AudioSource>();
    runner.Step();
    source.PlayOneShot(Tone("step", 0.3f));
    source.clip = Tone("music", 0.5f);
    source.loop = true;
    source.Play();
    EXPECT_EQ(openal->ActiveVoices(), 2);
    source.Stop();
    EXPECT_EQ(openal->ActiveVoices(), 0);
}

// The same plays on the OpenAL device and on the null device's mixer: both sound the same
// voices with the same clips, pitches, volumes, loops and start times at every moment.
// The output mixes at the headroom while the voices fit under the ceiling; when loud ones pile
// up it comes down at once, before they sound, just far enough that their peaks added up stay
// under it, and goes back up once they ended.
TEST(OpenAlDevice, APileUpOfVoicesNeverPassesTheCeiling) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    auto device = SilentDevice();
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    EXPECT_FLOAT_EQ(device->OutputGain(), kMixHeadroom);
    auto quiet = Tone("quiet", 2.0f);  // peaks at 8000 / 32768
    auto loud = Tone("loud", 0.2f, 1, 30000);
    ASSERT_NE(device->BeginVoice(Start(*quiet, true)), 0u);
    EXPECT_FLOAT_EQ(device->OutputGain(), kMixHeadroom) << "one quiet voice has room enough";
    for (int k = 0; k < 3; ++k) ASSERT_NE(device->BeginVoice(Start(*loud, true)), 0u);
    const float peaks = (8000.0f + 3 * 30000.0f) / 32768.0f;
    EXPECT_LE(peaks * device->OutputGain(), kMixCeiling * 1.001f);
    EXPECT_GE(peaks * device->OutputGain(), kMixCeiling * 0.99f) << "lowered further than the pile-up needs";
    ASSERT_TRUE(PlayUntil(*device, [&] { return device->ActiveVoices() == 1; }, 10)) << "the loud voices did not end";
    ASSERT_TRUE(PlayUntil(*device, [&] { return device->OutputGain() == kMixHeadroom; }, 10)) << "the gain did not come back";
}

TEST(OpenAlDevice, SoundsTheSameVoicesAsTheMixer) {
    using Snapshots = std::vector<std::vector<VoiceInfo>>;
    // Plays a little of everything; `voices()` is asked after every change.
    auto play = [](HeadlessRunner& runner, const std::function<std::vector<VoiceInfo>()>& voices) {
        Snapshots seen;
        auto& hero = runner.GetScene().CreateObject("Hero").AddComponent<AudioSource>();
        auto& music = runner.GetScene().CreateObject("Music").AddComponent<AudioSource>();
        runner.Step();
        music.clip = Tone("music", 5.0f);
        music.loop = true;
        music.volume = 0.6f;
        music.Play();
        hero.PlayOneShot(Tone("step", 0.2f), 0.5f);
        seen.push_back(voices());
        runner.StepFrames(3);
        hero.pitch = 1.25f;
        hero.PlayOneShot(Tone("swing", 2.0f));
        runner.Step();  // the new pitch reaches the voices already sounding
        seen.push_back(voices());
        runner.StepFrames(15);  // the step has played to its end on the engine's clock
        seen.push_back(voices());
        music.pitch = 0;
        runner.Step();
        seen.push_back(voices());
        music.Stop();
        hero.Stop();
        seen.push_back(voices());
        return seen;
    };

    auto device = SilentDevice();
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    Snapshots openal, mixed;
    {
        HeadlessRunner runner;
        OpenAlDevice* al = device.get();
        Audio::Current().SetDevice(std::move(device));
        openal = play(runner, [al] { return al->Voices(); });
    }
    {
        HeadlessRunner runner;
        Mixer& mixer = Audio::Current().NullDevice()->StartMixing();
        mixed = play(runner, [&mixer] { return mixer.Voices(); });
    }
    ASSERT_EQ(openal.size(), mixed.size());
    for (size_t i = 0; i < openal.size(); ++i) {
        SCOPED_TRACE("moment " + std::to_string(i));
        ASSERT_EQ(openal[i].size(), mixed[i].size());
        for (size_t k = 0; k < openal[i].size(); ++k) {
            const VoiceInfo &a = openal[i][k], &m = mixed[i][k];
            EXPECT_EQ(a.clip, m.clip);
            EXPECT_EQ(a.oneShot, m.oneShot);
            EXPECT_EQ(a.loop, m.loop);
            EXPECT_NEAR(a.pitch, m.pitch, 1e-5);
            EXPECT_NEAR(a.volume, m.volume, 1e-5);
            EXPECT_FLOAT_EQ(a.startTime, m.startTime);
        }
    }
    EXPECT_EQ(mixed[0].size(), 2u);
    EXPECT_EQ(mixed[2].size(), 2u) << "the finished step is gone, the swing and the music play on";
    EXPECT_TRUE(mixed.back().empty());
}

// The music is not decoded whole at its play: its voice streams it from the offset it was given
// to the clip's end, and then stops and gives its buffers back; a pitch of 0 holds it where it
// is, and a queue that ran dry in a long frame is fed again and goes on. (Short buffers: the
// queue is refilled many times a second.)
TEST(OpenAlDevice, StreamsALongEncodedClipFromItsOffsetToItsEnd) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    OpenAlDeviceDef def;
    def.streamBuffers = 3;
    def.streamSeconds = 0.05f;
    auto device = SilentDevice(def);
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    auto music = Music();
    if (!music) GTEST_SKIP() << "the build encoded no music (no oggenc)";
    const double length = music->Length();
    VoiceStart start = Start(*music, false);
    start.offset = static_cast<float>(length - 0.5);
    start.pitch = 0;  // held at its offset first
    const VoiceId voice = device->BeginVoice(start);
    ASSERT_NE(voice, 0u);
    EXPECT_FALSE(music->SamplesInMemory()) << "streamed, not decoded whole";
    EXPECT_EQ(device->BufferCount(), 0);
    EXPECT_EQ(device->StreamBufferCount(), 3);
    PlayFor(*device, 0.1);
    EXPECT_NEAR(device->VoiceTime(voice), length - 0.5, 1e-3) << "held where it starts";

    device->SetVoicePitch(voice, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // no frame for twice the queue
    PlayFor(*device, 0.05);
    ASSERT_EQ(device->ActiveVoices(), 1) << "a queue that ran dry is not the clip's end";
    const double resumed = device->VoiceTime(voice);
    PlayFor(*device, 0.1);
    EXPECT_GT(device->VoiceTime(voice), resumed);

    device->StopVoice(voice);
    EXPECT_EQ(device->StreamBufferCount(), 0);
    start.pitch = 1;
    const VoiceId last = device->BeginVoice(start);
    const auto played = std::chrono::steady_clock::now();
    double latest = 0;
    EXPECT_TRUE(PlayUntil(*device, [&] {
        latest = std::max(latest, device->VoiceTime(last));
        return device->ActiveVoices() == 0;
    }, 3));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count();
    EXPECT_GT(took, 0.45) << "the voice played its last half second";
    EXPECT_GT(latest, length - 0.2) << "it was heard near the end";
    EXPECT_LE(latest, length);
    EXPECT_EQ(device->StreamBufferCount(), 0);
    EXPECT_LT(device->VoiceTime(last), 0) << "the voice is gone";
    EXPECT_FALSE(music->SamplesInMemory());
}

// A streamed loop goes on through the clip's end into its start; looping turned off ends it at
// the end of the pass it is in (even with the next pass queued), turned on lets a voice that was
// ending go on; a stop or a stolen source gives its buffers back at once. (The game's buffering:
// four buffers of a quarter second.)
TEST(OpenAlDevice, StreamedLoopsWrapAndFollowTheirLoopFlag) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    OpenAlDeviceDef def;
    def.voices = 3;
    auto device = SilentDevice(def);
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    auto music = Music();
    if (!music) GTEST_SKIP() << "the build encoded no music (no oggenc)";
    const double length = music->Length();
    auto near = [&](bool loop, double before) {
        VoiceStart start = Start(*music, false, loop);
        start.offset = static_cast<float>(length - before);
        return device->BeginVoice(start);
    };

    const VoiceId looping = near(true, 0.3);
    ASSERT_NE(looping, 0u);
    PlayFor(*device, 0.6);
    ASSERT_EQ(device->ActiveVoices(), 1) << "a loop does not end";
    EXPECT_GT(device->VoiceTime(looping), 0.0);
    EXPECT_LT(device->VoiceTime(looping), 1.0) << "it wrapped to the clip's start";
    ASSERT_EQ(device->Voices().size(), 1u);
    EXPECT_TRUE(device->Voices()[0].loop);
    device->StopVoice(looping);
    EXPECT_EQ(device->ActiveVoices(), 0);
    EXPECT_EQ(device->StreamBufferCount(), 0);

    // 0.1 s before the end, three quarters of a second of the next pass are queued at once.
    const VoiceId ending = near(true, 0.1);
    const auto off = std::chrono::steady_clock::now();
    device->SetVoiceLoop(ending, false);
    EXPECT_FALSE(device->Voices()[0].loop);
    EXPECT_TRUE(PlayUntil(*device, [&] { return device->ActiveVoices() == 0; }, 2));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - off).count(), 0.5)
        << "it ended with its pass, not after what was queued";
    EXPECT_EQ(device->StreamBufferCount(), 0);

    const VoiceId kept = near(false, 0.1);
    device->SetVoiceLoop(kept, true);
    PlayFor(*device, 0.4);
    ASSERT_EQ(device->ActiveVoices(), 1) << "looping turned on before the end carries it on";
    EXPECT_LT(device->VoiceTime(kept), 1.0);

    // A streamed one-shot is the oldest one-shot: a full pool takes its source.
    VoiceStart shot = Start(*music, true);
    const VoiceId streamedShot = device->BeginVoice(shot);
    auto tone = Tone("hit", 0.5f);
    ASSERT_NE(device->BeginVoice(Start(*tone, true)), 0u);
    EXPECT_EQ(device->StreamBufferCount(), 8);
    ASSERT_NE(device->BeginVoice(Start(*tone, true)), 0u);
    EXPECT_LT(device->VoiceTime(streamedShot), 0) << "its source was taken";
    EXPECT_EQ(device->StreamBufferCount(), 4) << "and its buffers given back";
    EXPECT_FALSE(music->SamplesInMemory());
}

TEST(OpenAlDevice, AsksForShortPeriodsAndLogsWhatTheOutputGranted) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    if (std::getenv("ALSOFT_CONF")) GTEST_SKIP() << "OpenAL settings chosen outside the test";
    OpenAlDeviceDef def;
    def.settingsFile = DUEL_SOURCE_DIR "/Resources/Config/openal.conf";
    LogCapture log;
    auto device = SilentDevice(def);
    if (!device) GTEST_SKIP() << "OpenAL gave no output in this process";
    const OpenAlTiming& t = device->Timing();
    EXPECT_GT(t.sampleRate, 0);
    EXPECT_GT(t.refreshHz, 0);
    EXPECT_LE(t.Period(), 0.010) << "periods of " << t.Period() * 1e3 << " ms";
    if (t.latency >= 0) {
        EXPECT_LT(t.latency, 0.020) << "latency of " << t.latency * 1e3 << " ms";
    }
    ASSERT_EQ(log.CountLevel(LogLevel::Info), 1);
    char periods[32];
    std::snprintf(periods, sizeof periods, "%.1f ms periods", t.Period() * 1e3);
    EXPECT_NE(log.Entries().back().text.find(periods), std::string::npos) << log.Entries().back().text;
}

// Last in the file: run in one process with the others, it finds the output they chose.
TEST(OpenAlDevice, DefaultOutputOpensOrLogsOneLine) {
    Engine engine;  // the clocks and the log's listeners are an engine's
    LogCapture log;
    auto device = OpenAlDevice::Create();
    if (!device) {
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Entries()[0].text.find("without sound"), std::string::npos) << log.Entries()[0].text;
        return;
    }
    EXPECT_STREQ(device->Name(), "openal");
    EXPECT_GT(device->PoolSize(), 0);
    auto clip = Tone("beep", 0.05f);
    VoiceId v = device->BeginVoice(Start(*clip, true));
    EXPECT_NE(v, 0u);
    device->StopVoice(v);
    EXPECT_EQ(device->ActiveVoices(), 0);
}

#else

TEST(OpenAlDevice, NotBuilt) { GTEST_SKIP() << "this build has no OpenAL device (OpenAL or the window backend is missing)"; }

#endif
