#pragma once
// An editor model whose engines find the game's content, as `duel --edit` sets them up: the
// build's content folder and what the scene files name.
#include "app/DuelContent.h"
#include "editor/EditorModel.h"
#include "engine/resources/Resources.h"

inline editor::EditorModel::Hooks GameContentHooks() {
    editor::EditorModel::Hooks hooks;
    hooks.engineMade = [](eng::Engine&) {
        eng::Resources::AddRoot(DUEL_BINARY_DIR "/Resources");
        SetUpDuelContent();
    };
    return hooks;
}
