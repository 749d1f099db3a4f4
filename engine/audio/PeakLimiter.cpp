#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A gain under this (0.1 dB down) counts as a sample lowered.
constexpr float kAudible = 0.9886f;

}  // namespace

PeakLimiter::PeakLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(ceiling),
      recover_(std::exp(-1.0f / (std::max(releaseSeconds, 1e-4f) * static_cast<float>(std::max(sampleRate, 1))))) {}

void PeakLimiter::Process(std::span<float> samples) {
    for (float& s : samples) {
        gain_ = 1.0f - (1.0f - gain_) * recover_;
        const float magnitude = std::fabs(s);
        if (magnitude * gain_ > ceiling_) gain_ = ceiling_ / magnitude;
        if (gain_ < kAudible) ++limited_;
        s *= gain_;
    }
}

}  // namespace eng
