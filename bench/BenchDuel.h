#pragma once
// The real duel scene for benchmarks: headless, seed 1, an automatic player, and healths no
// match of a measured length uses up, so play stays in one long match.
#include "Scripts/Core/Player.h"
#include "app/AutoPlayer.h"
#include "app/DuelScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"

namespace bench {

constexpr float kDt = 1.0f / 60.0f;

struct Duel {
    Duel() : runner(kDt) {
        eng::Random::Seed(1);
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
        runner.GetEngine().Get<eng::Audio>();
        DuelSceneSettings settings;
        settings.heroMaxHealth = 1000000;
        settings.monsterMaxHealth = 1000000;
        refs = LoadDuel(runner.GetScene(), settings);
        autoPlayer = &runner.GetScene().CreateObject("AutoPlayer").AddComponent<AutoPlayer>(0.8f);
    }
    eng::Scene& GetScene() { return runner.GetScene(); }
    // Until the match is played, then `seconds` more. False when the match did not start.
    bool WarmUp(float seconds) {
        if (!runner.RunUntil([this] { return refs.player->state == GameState::Playing; }, 10)) return false;
        runner.RunFor(seconds);
        return refs.player->state == GameState::Playing;
    }

    eng::HeadlessRunner runner;
    DuelSceneRefs refs;
    AutoPlayer* autoPlayer = nullptr;
};

}  // namespace bench
