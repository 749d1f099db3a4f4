/*
 * Draws from the engine's shared generator and turns the result into ranges, chance rolls and
 * weighted picks. Both WeightRandom overloads sum the weights, roll once below that sum, then walk
 * the list again until the running sum passes the roll.
 */
#include "Scripts/Tool/RandomHelper.h"

#include <algorithm>

int32_t RandomHelper::Range(int32_t v1, int32_t v2) {
    const int32_t lo = std::min(v1, v2);
    const int32_t hi = std::max(v1, v2);
    return eng::Random::RangeInclusive(lo, hi);
}

float RandomHelper::Range(float v1, float v2) { return eng::Random::Range(std::min(v1, v2), std::max(v1, v2)); }

bool RandomHelper::RandomPercentOne(float val) {
    if (val >= 1.0f) return true;
    return eng::Random::Value() < val;
}

bool RandomHelper::RandomPercent(int32_t val) {
    if (val >= 100) return true;
    // The roll is 0 to 99, so 25 passes for 25 of 100 values, and zero or less never passes.
    return eng::Random::Range(0, 100) < val;
}

bool RandomHelper::RandomPercent10000(int32_t val) {
    if (val >= 10000) return true;
    return eng::Random::Range(0, 10000) < val;
}

int32_t RandomHelper::WeightRandom(std::span<const int32_t> weightList) {
    int32_t total = 0;
    for (int32_t w : weightList) total = WrapAdd(total, w);
    const int32_t roll = eng::Random::Range(0, total);
    int32_t running = 0;
    for (std::size_t i = 0; i < weightList.size(); ++i) {
        running = WrapAdd(running, weightList[i]);
        // With weights 2, 0, 3 rolls 0 and 1 give index 0, and 2 to 4 give index 2; the zero
        // weight leaves the sum at 2.
        if (roll < running) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t RandomHelper::WeightRandom(std::span<const float> weightList) {
    float total = 0.0f;
    for (float w : weightList) total += w;
    // The float draw includes its upper end, so a roll equal to the total picks nothing.
    const float roll = eng::Random::Range(0.0f, total);
    float running = 0.0f;
    for (std::size_t i = 0; i < weightList.size(); ++i) {
        // Adds in the same order as the total, so rounding accumulates alike.
        running += weightList[i];
        if (roll < running) return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<float> RandomHelper::GetLerpWeight(std::span<const float> minArr, std::span<const float> maxArr, float t) {
    const std::size_t count = std::min(minArr.size(), maxArr.size());
    std::vector<float> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(minArr[i] + (maxArr[i] - minArr[i]) * t);
    return result;
}
