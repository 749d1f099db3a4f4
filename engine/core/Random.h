#pragma once
// The engine's random generator (PCG32), seedable. Every public draw counts as one draw, so
// callers can check how many numbers a helper consumed. Each engine owns its generator (a new
// engine starts unseeded, with the same fixed state); these calls draw from the current one.
#include <cstdint>

#include "engine/math/Vec.h"

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    // Whole number in [lo, hi); hi <= lo gives lo.
    static int Range(int lo, int hi);
    // Uniform in [lo, hi], both ends included, for any two ints (lo <= hi): the same draws as
    // Range(lo, hi + 1) wherever hi + 1 fits.
    static int RangeInclusive(int lo, int hi);
    // Float in [lo, hi], both ends included.
    static float Range(float lo, float hi);
    // Float in [0, 1], both ends included.
    static float Value();
    // A point uniformly inside the circle of radius 1 around the origin.
    static Vec2 InsideUnitCircle();
    // Draws made since start or the last Seed.
    static uint64_t DrawCount();

    // One engine's generator state.
    struct Generator {
        uint64_t state = 0x853c49e6748fea9bULL;
        uint64_t inc = 0xda3e39cb94b95bdbULL;
        uint64_t draws = 0;
    };

private:
    static uint32_t Next();
    // Uniform in [lo, lo + span), span from 1 to 2^32.
    static int Draw(int lo, uint64_t span);
};

}  // namespace eng
