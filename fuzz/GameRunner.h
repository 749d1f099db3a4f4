#pragma once
// A runner whose engine finds the game's content, as the game's own set-up gives it (each
// engine has its own content lists and resource roots), and whose log lines are checked as
// CleanLog checks them.
#include "app/DuelContent.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzCheck.h"

namespace fuzz {

struct GameRunner : eng::HeadlessRunner {
    GameRunner() {
        eng::Resources::AddRoot(DUEL_FUZZ_RESOURCES);
        SetUpDuelContent();
    }
    CleanLog log;  // made once the engine runs, gone before it
};

}  // namespace fuzz
