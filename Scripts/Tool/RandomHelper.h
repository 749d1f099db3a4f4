#pragma once
// Random-choice helpers: inclusive ranges, percentage rolls, random elements, shuffles, weighted
// choice and curve-shaped values. Every number comes from the engine's one shared generator, and
// each helper takes exactly the draws documented on it, so a seeded run repeats itself.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace eng {
class BoxCollider;
class CircleCollider2D;
}  // namespace eng

// An item that carries its own weight for RandomHelper::WeightRandom.
class IWeight {
public:
    virtual ~IWeight() = default;
    // Must give the same value each time it is read during one choice.
    virtual int32_t weightValue() const = 0;
};

// An item of a weighted list: a handle to an IWeight (pointer, smart pointer) or an IWeight value.
template <class T>
concept WeightedItem = requires(const T& item) {
    { item->weightValue() } -> std::convertible_to<int32_t>;
} || std::derived_from<T, IWeight>;

// A dictionary from items to 32-bit weights, walked in its own iteration order.
template <class M>
concept WeightDictionary = requires(const M& map) {
    typename M::key_type;
    typename M::mapped_type;
    requires std::convertible_to<typename M::mapped_type, int32_t>;
    { map.begin() } -> std::input_iterator;
};

class RandomHelper {
public:
    RandomHelper() = delete;

    // Between v1 and v2, both included, whatever their order. One draw.
    static int32_t Range(int32_t v1, int32_t v2);
    // Between v1 and v2, both included, whatever their order. One draw.
    static float Range(float v1, float v2);

    // Chance on the scale 0 to 1: true without a draw when val >= 1, else one draw.
    static bool RandomPercentOne(float val);
    // Chance in percent: true without a draw when val >= 100, else one draw.
    static bool RandomPercent(int32_t val);
    // Chance in ten-thousandths: true without a draw when val >= 10000, else one draw.
    static bool RandomPercent10000(int32_t val);

    // A point of the box collider's world bounding box on the plane y = 0: x drawn first, then
    // z; the box's height is not used. Two draws. Defined in RandomHelperColliders.cpp.
    static eng::Vec3 GetRandomPositionInRect(const eng::BoxCollider& box);
    // An offset from the circle's centre, within (radius - reduce) of it, from one disc draw.
    // Only the collider's local radius is read; reduce > radius mirrors through the centre.
    static eng::Vec2 GetRandomPositionInCircle(const eng::CircleCollider2D& circle, float reduce);

    // A random element; the default T without a draw when the list is empty.
    template <class T>
    static T Random(const std::vector<T>& list) {
        int32_t index = 0;
        return Random(list, index);
    }

    // A random element and its position (-1 and the default T, without a draw, for an empty list).
    template <class T>
    static T Random(const std::vector<T>& list, int32_t& index) {
        if (list.size() < 1) {
            index = -1;
            return T{};
        }
        index = eng::Random::Range(0, static_cast<int>(list.size()));
        return list[static_cast<std::size_t>(index)];
    }

    // A random element of an array (std::array, a built-in array, a span); the default value
    // without a draw when it is empty.
    template <std::ranges::random_access_range A>
        requires std::ranges::sized_range<A>
    static std::ranges::range_value_t<A> Randm(const A& array) {
        const auto length = std::ranges::size(array);
        if (length == 0) return std::ranges::range_value_t<A>{};
        const int i = eng::Random::Range(0, static_cast<int>(length));
        return std::ranges::begin(array)[i];
    }

    // Shuffles in place, front to back (forward Fisher-Yates): one draw per element.
    template <std::ranges::random_access_range R>
        requires std::ranges::sized_range<R>
    static void RandomSort(R&& range) {
        auto first = std::ranges::begin(range);
        for (int i = 0; i < static_cast<int>(std::ranges::size(range)); ++i) {
            const int j = eng::Random::Range(i, static_cast<int>(std::ranges::size(range)));
            using std::swap;
            swap(first[i], first[j]);
        }
    }

    // Weighted choice over plain weights: the index chosen, or -1 when none can be (empty table,
    // all weights 0). Always one draw. Weights of 0 are never chosen.
    static int32_t WeightRandom(std::span<const int32_t> weightList);
    static int32_t WeightRandom(std::span<const float> weightList);

    // Weighted choice over a dictionary's entries. Null, empty or all-zero: the default key and
    // no draw; otherwise one draw.
    template <WeightDictionary M>
    static typename M::key_type WeightRandom(const M* weightDic) {
        using Key = typename M::key_type;
        if (weightDic == nullptr || weightDic->empty()) return Key{};
        int32_t total = 0;
        for (const auto& entry : *weightDic) total = WrapAdd(total, static_cast<int32_t>(entry.second));
        if (total == 0) return Key{};
        const int32_t roll = eng::Random::Range(0, total);
        int32_t running = 0;
        for (const auto& entry : *weightDic) {
            running = WrapAdd(running, static_cast<int32_t>(entry.second));
            if (roll < running) return entry.first;
        }
        return Key{};
    }

    template <WeightDictionary M>
    static typename M::key_type WeightRandom(const M& weightDic) {
        return WeightRandom(&weightDic);
    }

    // Weighted choice over items that carry their weight. Always one draw; the default T when
    // nothing can be chosen.
    template <WeightedItem T>
    static T WeightRandom(const std::vector<T>& weightList) {
        int32_t total = 0;
        for (const T& item : weightList) total = WrapAdd(total, WeightOf(item));
        const int32_t roll = eng::Random::Range(0, total);
        int32_t running = 0;
        for (const T& item : weightList) {
            running = WrapAdd(running, WeightOf(item));
            if (roll < running) return item;
        }
        return T{};
    }

    // A value shaped by a curve: the curve evaluated at a unit draw. Takes a curve with
    // Evaluate(float time) or any callable float(float). One draw.
    template <class Curve>
    static float CurveWeightedRandom(const Curve& curve) {
        const float t = eng::Random::Value();
        if constexpr (requires { curve.Evaluate(t); }) {
            return static_cast<float>(curve.Evaluate(t));
        } else {
            return static_cast<float>(curve(t));
        }
    }

    // Element-wise min + (max - min) * t over the length of the shorter array; t is not clamped.
    static std::vector<float> GetLerpWeight(std::span<const float> minArr, std::span<const float> maxArr, float t);

private:
    // 32-bit sum that wraps on overflow instead of being undefined.
    static int32_t WrapAdd(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }

    template <class T>
    static int32_t WeightOf(const T& item) {
        if constexpr (std::derived_from<T, IWeight>) {
            return item.weightValue();
        } else {
            return static_cast<int32_t>(item->weightValue());
        }
    }
};
