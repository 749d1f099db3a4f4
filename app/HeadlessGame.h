#pragma once
// The duel without a window: the null audio device, a fixed time step, input from a script
// and/or the automatic player, the trace and the live commentary, and the stop conditions of
// the command line.
#include <iosfwd>

#include "app/CommandLine.h"

// Runs until the duration passed, the matches ended, or the game quit. Returns the process
// exit status (0, or 1 on a runtime failure); `err` receives one line per failure.
int RunHeadless(const DuelOptions& options, std::ostream& out, std::ostream& err);
