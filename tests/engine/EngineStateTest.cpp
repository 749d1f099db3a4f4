// What each engine owns: "the current engine" whatever order engines go in, state that a new
// engine starts afresh while the one before keeps its own, and what asking for engine state
// with no engine running does.
#include <gtest/gtest.h>

#include <string>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

using namespace eng;

namespace {
struct Tally : EngineService {
    int count = 0;
};
}  // namespace

TEST(EngineCurrent, FollowsTheNewestLiveEngineWhateverOrderTheyGoIn) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> destroyOrder;
    };
    const Case cases[] = {
        {"newest first", 2, {1, 0}},
        {"oldest first", 2, {0, 1}},
        {"middle first", 3, {1, 2, 0}},
        {"middle, oldest, newest", 3, {1, 0, 2}},
        {"oldest, middle, newest", 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Engine>> engines;
        for (int i = 0; i < c.count; ++i) {
            engines.push_back(std::make_unique<Engine>());
            ++OwnedState<Tally>().count;
        }
        for (int gone : c.destroyOrder) {
            engines[static_cast<size_t>(gone)].reset();
            Engine* newest = nullptr;
            for (auto& e : engines)
                if (e) newest = e.get();
            if (!newest) {
                EXPECT_FALSE(Engine::Exists());
                EXPECT_EQ(Scene::Current(), nullptr);
                continue;
            }
            ASSERT_TRUE(Engine::Exists());
            EXPECT_EQ(&Engine::Current(), newest);
            // Reaching the scene through a freed engine is what the sanitizer catches.
            EXPECT_EQ(&Engine::Current().GetScene(), &newest->GetScene());
            EXPECT_EQ(Scene::Current(), &newest->GetScene());
            // The state found last for a freed engine is not handed to the one after it.
            EXPECT_EQ(&OwnedState<Tally>(), &newest->Get<Tally>());
            ++OwnedState<Tally>().count;
        }
    }
}

TEST(EngineState, ANewEngineStartsCleanAndTheOldOneKeepsItsOwn) {
    Engine first;
    Random::Seed(99);
    const float firstDraw = Random::Value();
    Time::SetTimeScale(0.5f);
    first.Frame(0.25f);
    ASSERT_TRUE(Layers::SetName(8, "Enemies"));
    SortingLayers::Add("Effects");
    Resources::AddRoot("somewhere");
    Camera::SetScreenSize({800, 600});
    Application::Quit();

    {
        Engine second;
        EXPECT_EQ(Time::FrameCount(), 0u);
        EXPECT_EQ(Time::RealTime(), 0.0f);
        EXPECT_EQ(Time::GameTime(), 0.0f);
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(Random::DrawCount(), 0u);
        EXPECT_EQ(Layers::NameToLayer("Enemies"), -1);
        EXPECT_EQ(Layers::LayerToName(2), "Ignore Raycast") << "built-in names are there";
        EXPECT_EQ(SortingLayers::Count(), 1);
        EXPECT_TRUE(Resources::Roots().empty());
        EXPECT_EQ(Camera::ScreenSize(), Vec2(1920, 1080));
        EXPECT_FALSE(Application::QuitRequested());

        // Drawing here leaves the first engine's sequence alone.
        Random::Seed(99);
        EXPECT_EQ(Random::Value(), firstDraw);
        Random::Value();
        Layers::SetName(9, "Second");
        second.Frame(1);
    }

    EXPECT_EQ(Time::FrameCount(), 1u);
    EXPECT_EQ(Time::RealTime(), 0.25f);
    EXPECT_EQ(Time::GameTime(), 0.125f);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_EQ(Random::DrawCount(), 1u);
    EXPECT_EQ(Layers::NameToLayer("Enemies"), 8);
    EXPECT_EQ(Layers::NameToLayer("Second"), -1);
    EXPECT_EQ(SortingLayers::IndexOf("Effects"), 1);
    EXPECT_EQ(Resources::Roots().size(), 1u);
    EXPECT_EQ(Camera::ScreenSize(), Vec2(800, 600));
    EXPECT_TRUE(Application::QuitRequested());
}

// The content lists and the listeners of the log and of the particle effects: a nested engine
// starts with none and leaves the outer one's alone, and what happens in one is not heard in
// the other.
// A service that asks, while it goes, for state made after it (and so gone already) gets that
// state made afresh, never the freed one; what is made then goes too.
TEST(EngineState, AServiceGoingAsksForStateThatWentBeforeIt) {
    struct Late : EngineService {
        int* seen;
        explicit Late(int* s = nullptr) : seen(s) {}
        ~Late() override { *seen = ++OwnedState<Tally>().count; }
    };
    int seen = 0;
    {
        Engine engine;
        OwnedState<Late>().seen = &seen;
        OwnedState<Tally>().count = 5;
    }
    EXPECT_EQ(seen, 1);
}

TEST(EngineState, ContentListsAndListenersAreEachEnginesOwn) {
    Engine first;
    SpriteDef def;
    def.name = "spark";
    const std::shared_ptr<Sprite> spark = Sprite::Create(std::move(def));
    ContentLibrary<Sprite>::Add("spark", spark);
    int loads = 0;
    ContentLibrary<Sprite>::SetLoader([&](std::string_view) {
        ++loads;
        return std::shared_ptr<Sprite>();
    });
    LogCapture firstLog;
    int firstPlays = 0;
    Connection firstHears = ParticleEffect::Played().Connect([&](ParticleEffect&) { ++firstPlays; });

    {
        Engine second;
        EXPECT_EQ(ContentLibrary<Sprite>::Find("spark"), nullptr);
        EXPECT_TRUE(ContentLibrary<Sprite>::Names().empty());
        EXPECT_EQ(loads, 0) << "the first engine's loader is not asked";
        LogCapture secondLog;
        int secondPlays = 0;
        Connection secondHears = ParticleEffect::Played().Connect([&](ParticleEffect&) { ++secondPlays; });
        Log::Warning("in the second");
        second.GetScene().CreateObject("burst").AddComponent<ParticleEffect>().Play();
        EXPECT_TRUE(secondLog.Has(LogLevel::Warning, "in the second"));
        EXPECT_EQ(secondPlays, 1);
        ContentLibrary<Sprite>::Add("smoke", spark);
    }

    EXPECT_EQ(ContentLibrary<Sprite>::Find("spark"), spark);
    EXPECT_EQ(ContentLibrary<Sprite>::Find("smoke"), nullptr);
    EXPECT_EQ(loads, 1) << "the first engine's loader was asked for what it lacks";
    EXPECT_EQ(ContentLibrary<Sprite>::Names(), std::vector<std::string>{"spark"});
    EXPECT_TRUE(firstLog.Entries().empty()) << "the second engine's line is not the first's";
    EXPECT_EQ(firstPlays, 0);
    Log::Warning("in the first");
    first.GetScene().CreateObject("burst").AddComponent<ParticleEffect>().Play();
    EXPECT_TRUE(firstLog.Has(LogLevel::Warning, "in the first"));
    EXPECT_EQ(firstPlays, 1);
}

// A line written with no engine running (a tool's error) still reaches the terminal; only the
// listeners are an engine's, and a line written while an engine goes reaches the terminal too.
TEST(EngineOutside, TheLogStillWritesToTheTerminal) {
    const bool echo = Log::Echo();
    Log::SetEcho(true);
    testing::internal::CaptureStderr();
    Log::Error("a tool's error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] a tool's error\n");
    Log::SetEcho(echo);
}

// Asking for engine state with no engine running is a mistake of the caller: a debug build
// stops at once with a line naming what was asked for, instead of quietly using state that
// belongs to no engine. The engine itself cannot be stood in for in any build.
TEST(EngineOutsideDeathTest, AnAccessorStopsTheProgramNamingWhatWasAskedFor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Engine::Current(), "no engine is running: Engine::Current\\(\\)");
#ifdef NDEBUG
    GTEST_SKIP() << "a release build goes on with a stand-in for the state asked for";
#else
    struct Case {
        const char* name;
        void (*ask)();
        const char* line;
    };
    const Case cases[] = {
        {"a content list", [] { ContentLibrary<Sprite>::Find("spark"); }, "no engine is running: .*ContentLibrary<Sprite>"},
        {"the log's listeners", [] { LogCapture capture; }, "no engine is running: .*LogListeners"},
        {"the particles' listeners", [] { (void)ParticleEffect::Played(); }, "no engine is running: .*PlayedNotices"},
        {"the clocks", [] { (void)Time::GameTime(); }, "no engine is running: the clocks"},
        {"the random generator", [] { (void)Random::Value(); }, "no engine is running: the random generator"},
        {"the layer names", [] { (void)Layers::NameToLayer("UI"); }, "no engine is running: the layer names"},
        {"the quit request", [] { Application::Quit(); }, "no engine is running: the quit request"},
        {"the resource roots", [] { Resources::AddRoot("somewhere"); }, "no engine is running: "},
        {"the sorting layers", [] { SortingLayers::Add("Effects"); }, "no engine is running: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.ask(), c.line);
    }
#endif
}
