// Cost of a headless frame of steady duel play: the real scene, the automatic player, a long
// match after 5 s of warm-up. Prints microseconds per frame (best of several rounds: the
// machine may be busy). For instruction counts run it under callgrind with collection limited
// to MeasuredFrames, as bench/frame_instructions.sh does; that count does not depend on load.
//
// Options: --frames N (default 600, ten seconds of play), --rounds R (default 5).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "BenchDuel.h"
#include "engine/core/Log.h"

// The frames that are measured; a symbol of its own so callgrind can count just them.
extern "C" __attribute__((noinline)) void MeasuredFrames(eng::HeadlessRunner* runner, int frames) {
    for (int i = 0; i < frames; ++i) runner->Step();
}

int main(int argc, char** argv) {
    int frames = 600, rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "frame_bench: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    if (frames <= 0 || rounds <= 0) {
        std::fprintf(stderr, "frame_bench: --frames and --rounds take a positive count\n");
        return 2;
    }
    eng::Log::SetEcho(false);
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < rounds; ++r) {
        bench::Duel duel;
        if (!duel.WarmUp(5)) {
            std::fprintf(stderr, "frame_bench: the match did not start\n");
            return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredFrames(&duel.runner, frames);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, us / frames);
        if (duel.refs.player->state != GameState::Playing) {
            std::fprintf(stderr, "frame_bench: the match ended while measured\n");
            return 1;
        }
    }
    std::printf("steady duel frame: %d frames, best of %d rounds: %.2f us per frame\n", frames, rounds, best);
    return 0;
}
