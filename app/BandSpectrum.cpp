/*
 * Turns a stream of samples into loudness per frequency band. The constructor prepares the window,
 * the twiddle factors and the bin-to-band map once, for one sample rate. Feed then fills the ring
 * and calls Analyse at each completed frame, which windows the ring into the work buffers,
 * transforms them in place and sums bin power into the bands, leaving the result in frame_. That
 * buffer is reused, so a frame must be copied to outlive the next one.
 */
#include "app/BandSpectrum.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr float kEdges[BandSpectrum::Bands + 1] = {60,   90,   130,  180,  250,  350,  500,  700,
                                                   1000, 1400, 2000, 2800, 4000, 5600, 8000, 11025};

// In-place radix-2 FFT of `re` + i·`im` (size a power of two); `cosT`, `sinT` hold
// cos and -sin of 2πk/n for k < n/2.
void Fft(std::vector<float>& re, std::vector<float>& im, const std::vector<float>& cosT, const std::vector<float>& sinT) {
    const size_t n = re.size();
    // j counts in bit-reversed order beside i; swapping only when i < j keeps a pair from being
    // swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t stride = n / len;
        for (size_t k = 0; k < len / 2; ++k) {
            const float wr = cosT[k * stride], wi = sinT[k * stride];
            for (size_t i = k; i < n; i += len) {
                const size_t j = i + len / 2;
                const float tr = re[j] * wr - im[j] * wi, ti = re[j] * wi + im[j] * wr;
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
        }
    }
}

}  // namespace

float BandSpectrum::BandEdge(int b) { return kEdges[b]; }

BandSpectrum::BandSpectrum(int sampleRate)
    : ring_(Window, 0.0f),
      hann_(Window),
      re_(Window),
      im_(Window),
      cos_(Window / 2),
      sin_(Window / 2),
      bandOfBin_(Window / 2 + 1, -1) {
    for (int i = 0; i < Window; ++i) {
        const double a = 2 * std::numbers::pi * i / Window;
        hann_[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(a));
        if (i < Window / 2) {
            cos_[static_cast<size_t>(i)] = static_cast<float>(std::cos(a));
            sin_[static_cast<size_t>(i)] = static_cast<float>(-std::sin(a));
        }
    }
    // Bins outside the edges keep -1. At 22050 Hz bin 1 (43 Hz) has no band, bin 2 (86 Hz) falls
    // in band 0, and bin 256 (11025 Hz) is left out because upper edges are exclusive.
    for (int k = 0; k <= Window / 2; ++k) {
        const float hz = static_cast<float>(k) * static_cast<float>(sampleRate) / Window;
        for (int b = 0; b < Bands; ++b)
            if (hz >= kEdges[b] && hz < kEdges[b + 1]) bandOfBin_[static_cast<size_t>(k)] = b;
    }
}

void BandSpectrum::Analyse() {
    // The ring's oldest sample is the window's first.
    for (size_t i = 0; i < static_cast<size_t>(Window); ++i) {
        re_[i] = ring_[(static_cast<size_t>(fill_) + i) % Window] * hann_[i];
        im_[i] = 0;
    }
    Fft(re_, im_, cos_, sin_);
    Frame power{};
    for (size_t k = 0; k <= static_cast<size_t>(Window / 2); ++k)
        if (int b = bandOfBin_[k]; b >= 0) power[static_cast<size_t>(b)] += re_[k] * re_[k] + im_[k] * im_[k];
    // The small addend keeps log10 away from zero: a silent band reads -100 dB.
    for (int b = 0; b < Bands; ++b) frame_[static_cast<size_t>(b)] = 10.0f * std::log10(power[static_cast<size_t>(b)] + 1e-10f);
}
