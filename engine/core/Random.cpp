/*
 * Draws numbers from the current engine's generator. Next advances the 64-bit state and returns 32
 * mixed bits; the public draws turn these into whole numbers, floats or points, and count as one
 * draw however often they call Next.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

namespace {
Random::Generator& Current() { return EnginePart<&Engine::RandomGenerator>("the random generator"); }
}  // namespace

uint32_t Random::Next() {
    Generator& g = Current();
    uint64_t old = g.state;
    g.state = old * 6364136223846793005ULL + g.inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot. The mask keeps the left shift below 32 when rot is 0, as a shift by 32
    // is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::Seed(uint64_t seed) {
    Generator& g = Current();
    g.state = 0;
    // The increment must be odd for the state to run through its full period.
    g.inc = (seed << 1u) | 1u;
    Next();
    g.state += seed;
    Next();
    g.draws = 0;
}

int Random::Draw(int lo, uint64_t span) {
    // Lemire's multiply-shift with rejection: unbiased and the same on every platform.
    uint64_t m = static_cast<uint64_t>(Next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low words 0 to 3 are drawn again and the
        // six results stay equally likely.
        uint32_t threshold = static_cast<uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(Next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(lo + static_cast<int64_t>(m >> 32));
}

int Random::Range(int lo, int hi) {
    ++Current().draws;
    if (hi <= lo) {
        // An empty range still uses up one number, as a span of 1 does.
        Next();
        return lo;
    }
    // Widened before subtracting, since hi - lo can overflow an int.
    return Draw(lo, static_cast<uint64_t>(static_cast<int64_t>(hi) - lo));
}

int Random::RangeInclusive(int lo, int hi) {
    ++Current().draws;
    if (hi <= lo) {
        Next();
        return lo;
    }
    return Draw(lo, static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1);
}

float Random::Value() {
    ++Current().draws;
    // The top 24 bits fit a float exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float lo, float hi) {
    ++Current().draws;
    float t = static_cast<float>(Next() >> 8) / 16777215.0f;
    return lo + (hi - lo) * t;
}

Vec2 Random::InsideUnitCircle() {
    ++Current().draws;
    // Rejection sampling from the square keeps the distribution exactly uniform.
    for (;;) {
        float x = static_cast<float>(Next() >> 8) / 16777215.0f * 2.0f - 1.0f;
        float y = static_cast<float>(Next() >> 8) / 16777215.0f * 2.0f - 1.0f;
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

uint64_t Random::DrawCount() { return Current().draws; }

}  // namespace eng
