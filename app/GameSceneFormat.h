#pragma once
// The scene file format as the editor uses it, with the game's components registered.
#include "editor/SceneFormat.h"

editor::SceneFormat GameSceneFormat();
