#pragma once
// Every sound the game plays, by the clip name the game asks for, with its rate and maker.
#include <string_view>
#include <vector>

#include "tools/synth/Dsp.h"

namespace synth {

struct SoundRecipe {
    std::string_view name;  // clip name, also the file name without ".wav"
    int sampleRate;         // effects at 44100 for their highs, music at 22050 to stay small
    Buffer (*make)(int sampleRate);
};

const std::vector<SoundRecipe>& Catalog();

}  // namespace synth
