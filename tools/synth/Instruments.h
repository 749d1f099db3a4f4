#pragma once
// The voices of the music: each returns an Instrument for the sequencer, set up once with its
// tone and then asked for notes. Pitched voices follow Note::pitch; drums ignore it unless said.
#include "tools/synth/Sequencer.h"

namespace synth {

// A plucked zither-like string; `ring` seconds to fade by 60 dB.
Instrument Pluck(double ring, double brightness);
// Detuned saws through a low pass: a soft bed under the melody.
Instrument Pad(double cutoffHz, double detuneCents, Adsr env);
// Saw with a sub octave and a filter that snaps shut after each note; `drive` adds grit.
Instrument Bass(double cutoffHz, double snapHz, float drive);
// A breathy flute with vibrato that comes in after the attack.
Instrument Flute(double breath);
// A buzzy square lead for dark themes, filter opening with velocity.
Instrument Reed(double cutoffHz);
// A struck bell: inharmonic partials that die away at their own rates.
Instrument Bell(double ring);

// Drums.
Instrument Taiko(double hz);          // a big low drum: falling pitch, skin noise
Instrument Snare(double toneHz);      // noise over a short tone
Instrument HiHat(double decaySeconds);
Instrument Gong(double hz, double ring);
Instrument Rim();                     // a dry wooden click

}  // namespace synth
