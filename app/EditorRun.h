#pragma once
// `duel --edit [SCENE]`: the editor on a scene file, with the game's components known to it
// through the type registry only.
#include <iosfwd>
#include <string>

#include "app/CommandLine.h"
#include "engine/platform/Window.h"

// Returns the exit status, or eng::kNoWindow with the reason in `whyNoWindow` when no
// window could be opened.
int RunEditor(const DuelOptions& options, std::ostream& out, std::ostream& err, std::string* whyNoWindow = nullptr);
