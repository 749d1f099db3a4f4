// What each engine owns: "the current engine" whatever order engines go in, and state that a
// new engine starts afresh while the one before keeps its own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/resources/Resources.h"

using namespace eng;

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
        for (int i = 0; i < c.count; ++i) engines.push_back(std::make_unique<Engine>());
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
