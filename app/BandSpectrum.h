#pragma once
// What the listening player hears in a stream of samples: every `Hop` samples, the loudness of
// each of `Bands` frequency bands (a Hann-windowed FFT of the last `Window` samples, summed
// into bands about half an octave wide, in dB). Feed it samples in blocks of any size.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class BandSpectrum {
public:
    static constexpr int Window = 512;  // samples analysed per frame (23 ms at 22050 Hz)
    static constexpr int Hop = 256;     // samples from one frame to the next
    static constexpr int Bands = 15;
    using Frame = std::array<float, Bands>;  // dB, about -100 (silence) to +60

    explicit BandSpectrum(int sampleRate);

    // Adds samples; `onFrame(frame, index)` runs for every frame they complete. Frame `index`
    // covers samples [index * Hop, index * Hop + Window) of the stream.
    template <class F>
    void Feed(std::span<const float> samples, F&& onFrame) {
        for (float s : samples) {
            ring_[static_cast<size_t>(fill_++ % Window)] = s;
            if (fill_ >= Window && (fill_ - Window) % Hop == 0) {
                Analyse();
                onFrame(static_cast<const Frame&>(frame_), (fill_ - Window) / Hop);
            }
        }
    }
    // Lower edge of band `b` in Hz (band b runs to the lower edge of band b + 1).
    static float BandEdge(int b);

private:
    void Analyse();

    std::vector<float> ring_;
    std::vector<float> hann_;
    std::vector<float> re_, im_;
    std::vector<float> cos_, sin_;  // the FFT's twiddle factors
    std::vector<int> bandOfBin_;  // -1 below the first band
    Frame frame_{};
    uint64_t fill_ = 0;  // samples fed so far
};
