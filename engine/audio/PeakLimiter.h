#pragma once
// A peak limiter for a mixed stream: where the samples would pass the ceiling it lowers the
// gain at once, just enough, and lets it come back smoothly. No sample it gives passes the
// ceiling. It acts only where sounds pile up beyond the mix's headroom.
#include <cstdint>
#include <span>

#include "engine/audio/MixLevels.h"

namespace eng {

class PeakLimiter {
public:
    // `releaseSeconds`: how long the gain takes to come back most of the way (1 - 1/e).
    explicit PeakLimiter(int sampleRate, float ceiling = kMixCeiling, float releaseSeconds = 0.1f);

    // Limits the samples in place.
    void Process(std::span<float> samples);
    // The gain now, 0..1 (1 while nothing is limited).
    float Gain() const { return gain_; }
    // Samples lowered by more than 0.1 dB so far.
    uint64_t Limited() const { return limited_; }

private:
    float ceiling_;
    float recover_;  // per sample, the share of the gain's shortfall kept
    float gain_ = 1;
    uint64_t limited_ = 0;
};

}  // namespace eng
