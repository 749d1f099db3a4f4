#pragma once
// The engine's one shared random generator (PCG32), seedable. Every public draw counts as one
// draw, so callers can check how many numbers a helper consumed.
#include <cstdint>

#include "engine/math/Vec.h"

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    // Whole number in [lo, hi); hi <= lo gives lo.
    static int Range(int lo, int hi);
    // Float in [lo, hi], both ends included.
    static float Range(float lo, float hi);
    // Float in [0, 1], both ends included.
    static float Value();
    // A point uniformly inside the circle of radius 1 around the origin.
    static Vec2 InsideUnitCircle();
    // Draws made since start or the last Seed.
    static uint64_t DrawCount();

private:
    static uint32_t Next();
};

}  // namespace eng
