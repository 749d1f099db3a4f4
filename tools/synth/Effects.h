#pragma once
// The game's sound effects. The monster's three actions must be told apart by ear alone in
// the boss phase, so each has its own rhythm, register and timbre:
//   arrow  — one sharp low twang, then a long high whistle that falls away;
//   attack — a slow heavy swing that swells into a late, low thud;
//   dodge  — three quick mid-range steps, then a rising whoosh.
// The hero's are lighter, higher and shorter variants. Each function renders at `sampleRate`.
#include "tools/synth/Dsp.h"

namespace synth {

Buffer MonsterArrow(int sampleRate);
Buffer MonsterAttack(int sampleRate);
Buffer MonsterDodge(int sampleRate);
Buffer HeroArrow(int sampleRate);
Buffer HeroAttack(int sampleRate);
Buffer HeroDodge(int sampleRate);
// A bright rising flourish when a match starts.
Buffer StartFlourish(int sampleRate);
// The boss phase begins: a rising roar over a rumble.
Buffer MonsterRoar(int sampleRate);
// The monster falls: a sinking groan and the body hitting the ground.
Buffer MonsterDeath(int sampleRate);

}  // namespace synth
