#pragma once
// The three music loops. Each is a whole number of bars, rendered on a ring so that it plays
// round without a seam.
#include "tools/synth/Dsp.h"

namespace synth {

// Before play: calm, D major pentatonic, 80 bpm, 8 bars.
Buffer CalmLoop(int sampleRate);
// The battle: A minor pentatonic with drums, 128 bpm, 16 bars.
Buffer BattleLoop(int sampleRate);
// The boss: faster and darker, D phrygian over a drone, 150 bpm, 16 bars.
Buffer BossLoop(int sampleRate);

}  // namespace synth
