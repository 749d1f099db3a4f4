#pragma once
// The levels every output mixes at (the software mixer, OpenAL on the desktop and in the
// browser), so that no pile-up of sounds can clip: the sum of all voices is lowered by a fixed
// headroom, and no output sample passes the ceiling.
#include <algorithm>
#include <cstdint>
#include <span>

namespace eng {

// Gain on the sum of all voices: -3 dB, room for a cue over a cue over the music.
constexpr float kMixHeadroom = 0.708f;
// No output sample passes -1 dBFS.
constexpr float kMixCeiling = 0.891f;

// The gain that keeps voices whose peaks (each times its volume, 0..1) add up to `peakSum` under
// the ceiling after the headroom: 1 while they fit, less where they pile up.
inline float PileUpGain(float peakSum) {
    const float loudest = peakSum * kMixHeadroom;
    return loudest > kMixCeiling ? kMixCeiling / loudest : 1.0f;
}

// The largest magnitude of 16-bit samples, 0..1.
inline float PeakOf(std::span<const int16_t> samples) {
    int most = 0;
    for (int16_t s : samples) most = std::max(most, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
    return static_cast<float>(most) / 32768.0f;
}

}  // namespace eng
