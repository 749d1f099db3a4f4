#pragma once
// The duel in a window: the GLFW window and the OpenGL ES renderer over the same scene
// `duel --headless` plays, on the real clock, with the window's keyboard and mouse (or a script),
// the automatic player, the trace, and screenshots.
#include <iosfwd>
#include <string>

#include "app/CommandLine.h"
#include "engine/platform/Window.h"

// Plays until the window is closed, the game quits, a stop condition of the command line is
// met, or the screenshot is saved. With `options.headless` the window stays hidden and frames
// step by options.dt (offscreen screenshots). Returns the exit status (0, 1 on a runtime
// failure, 2 on a bad script), or eng::kNoWindow with the reason in `whyNoWindow`.
int RunWindow(const DuelOptions& options, std::ostream& out, std::ostream& err, std::string* whyNoWindow = nullptr);
