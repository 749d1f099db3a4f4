#pragma once
// MyExtensions: the toolkit's small extension operations. Each is a static
// member taking the value it works on first; none keeps state. Lists are std::vector;
// dictionaries are any std::map / std::unordered_map-like type (enumeration order is the
// map's own, so use std::map where the order of AddOrUpdate(dict, other) matters).
// Text is UTF-8. An "absent text" is std::nullopt or a null const char*.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/ui/UiEvent.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace myext_detail {

// A dictionary of counters: its values are numbers (not bool).
template <class M>
concept CountMap = requires {
    typename M::key_type;
    typename M::mapped_type;
} && std::is_arithmetic_v<typename M::mapped_type> && !std::is_same_v<typename M::mapped_type, bool>;

template <class V>
concept VectorType = std::is_same_v<V, std::vector<typename V::value_type, typename V::allocator_type>>;

// A dictionary whose values are lists.
template <class M>
concept ListMap = requires { typename M::key_type; typename M::mapped_type; } && VectorType<typename M::mapped_type>;

// A dictionary whose values are dictionaries of counters.
template <class M>
concept DicMap = requires { typename M::key_type; typename M::mapped_type; } && CountMap<typename M::mapped_type>;

template <class T>
concept Hashable = std::equality_comparable<T> && requires(const T& v) {
    { std::hash<T>{}(v) } -> std::convertible_to<std::size_t>;
};

template <class T>
concept Ordered = requires(const T& a, const T& b) {
    { a < b } -> std::convertible_to<bool>;
};

// Integer addition that wraps like two's-complement values; float adds plainly.
template <class N>
N WrapAdd(N a, N b) {
    if constexpr (std::is_integral_v<N>) {
        using U = std::make_unsigned_t<N>;
        return static_cast<N>(static_cast<U>(a) + static_cast<U>(b));
    } else {
        return a + b;
    }
}

// Numbers the distinct keys in the order they first appear, with the type's own equality:
// hashed when the type can be hashed, ordered when it has <, else compared one by one.
template <class K>
class DistinctKeys {
public:
    // Index of `key` among the distinct keys, adding it when new.
    std::size_t Add(const K& key) {
        if constexpr (Hashable<K> || Ordered<K>) {
            auto [it, inserted] = index_.try_emplace(key, keys_.size());
            if (inserted) keys_.push_back(key);
            return it->second;
        } else {
            for (std::size_t i = 0; i < keys_.size(); ++i)
                if (keys_[i] == key) return i;
            keys_.push_back(key);
            return keys_.size() - 1;
        }
    }
    std::size_t Count() const { return keys_.size(); }
    const std::vector<K>& Keys() const { return keys_; }

private:
    struct None {};
    using Index = std::conditional_t<Hashable<K>, std::unordered_map<K, std::size_t>,
                                     std::conditional_t<Ordered<K>, std::map<K, std::size_t>, None>>;
    Index index_;
    std::vector<K> keys_;
};

}  // namespace myext_detail

class MyExtensions {
public:
    MyExtensions() = delete;

    // ---- Colour and vector arithmetic ---------------------------------------------------

    // (gray, gray, gray, a) with gray = (r*0.299 + g*0.587) + b*0.114 in float (BT.601 luma).
    static eng::Color SetGray(eng::Color color);
    // (x, y + y, z).
    static eng::Vec3 AddY(eng::Vec3 vector, float y);
    // v1.x*v2.y - v1.y*v2.x: positive when v2 lies counter-clockwise from v1.
    static float CrossProduct(eng::Vec2 v1, eng::Vec2 v2);
    // The point of the collider's world bounding box nearest to position (x and y clamped into
    // the box); a position inside comes back unchanged. Defined in MyExtensionsColliders.cpp.
    static eng::Vec2 ClosestPointOnBounds(const eng::Collider2D& collider, eng::Vec2 position);

    // ---- Rich-text colour tags ----------------------------------------------------------

    // "<color=#RRGGBBAA>str</color>", each channel *255 in float, rounded half to even,
    // clamped to 0..255 (NaN gives 0), upper-case hexadecimal.
    static std::string SetColor(std::string_view str, eng::Color color);
    // "<color=#" + color + ">" + str + "</color>"; color is hexadecimal digits without '#'.
    static std::string SetColor(std::string_view str, std::string_view color);

    // ---- Text tests and conversion ------------------------------------------------------

    // True for an absent text or one without characters.
    static bool IsNullOrEmpty(std::optional<std::string_view> value);
    static bool IsNullOrEmpty(const char* value);
    // Decimal integer with optional white space around it and an optional sign; errVal when
    // absent, empty, malformed or out of range.
    static int32_t ToInt(std::optional<std::string_view> value, int32_t errVal);
    static int32_t ToInt(const char* value, int32_t errVal);
    static int64_t ToLong(std::optional<std::string_view> value, int64_t errVal);
    static int64_t ToLong(const char* value, int64_t errVal);
    // h = 23, then h = h*31 + c over the UTF-16 code units c of the text (wrapping 32-bit);
    // the same on every run. Malformed UTF-8 counts as U+FFFD per maximal bad sequence.
    static int32_t GetStableHashCode(std::string_view text);

    // True when value equals the all-zero default value of its type.
    template <class T>
    static bool IsDefault(const T& value) {
        return value == T{};
    }

    // ---- Safe list access ---------------------------------------------------------------

    // 0 <= index < count.
    template <class T, class Alloc>
    static bool SafeIndex(const std::vector<T, Alloc>& list, int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < list.size();
    }
    // The element at index and true, or the default value and false.
    template <class T, class Alloc>
    static bool TryGetValue(const std::vector<T, Alloc>& list, int32_t index, std::type_identity_t<T>& value) {
        if (SafeIndex(list, index)) {
            value = list[static_cast<std::size_t>(index)];
            return true;
        }
        value = T{};
        return false;
    }

    // ---- Lists that grow to an index ----------------------------------------------------

    // Overwrites the element at index, or grows the list with default values so that value
    // becomes element index; a negative index does nothing.
    template <class T, class Alloc>
    static void SetIndex(std::vector<T, Alloc>& list, int32_t index, std::type_identity_t<T> value) {
        if (index < 0) return;
        const auto i = static_cast<std::size_t>(index);
        if (i < list.size()) {
            list[i] = std::move(value);
            return;
        }
        list.resize(i);
        list.push_back(std::move(value));
    }
    // As SetIndex, but an existing element has value added to it (wrapping); grows with zeros.
    static void AddIndex(std::vector<int32_t>& list, int32_t index, int32_t value);

    // ---- Counters and lists in dictionaries ---------------------------------------------

    // dict[key] += value, or dict[key] = value when key is not present.
    template <myext_detail::CountMap Map>
    static void AddOrUpdate(Map& dict, const typename Map::key_type& key, typename Map::mapped_type value) {
        auto it = dict.find(key);
        if (it != dict.end())
            it->second = myext_detail::WrapAdd(it->second, value);
        else
            dict.emplace(key, value);
    }
    // AddOrUpdate(dict, k, v) for every entry of other, in other's enumeration order.
    template <myext_detail::CountMap Map, myext_detail::CountMap Other>
        requires std::same_as<typename Map::key_type, typename Other::key_type> &&
                 std::same_as<typename Map::mapped_type, typename Other::mapped_type>
    static void AddOrUpdate(Map& dict, const Other& other) {
        for (const auto& [key, value] : other) AddOrUpdate(dict, key, value);
    }

    // Appends value to the list under key, or stores a new list of value alone.
    template <myext_detail::ListMap Map>
    static void AddOrUpdateList(Map& dictionary, const typename Map::key_type& key,
                                const typename Map::mapped_type::value_type& value) {
        auto it = dictionary.find(key);
        if (it != dictionary.end())
            it->second.push_back(value);
        else
            dictionary.emplace(key, typename Map::mapped_type{value});
    }
    // Appends values to the list under key, or stores a copy of values; values is never stored.
    template <myext_detail::ListMap Map>
    static void AddOrUpdateList(Map& dictionary, const typename Map::key_type& key,
                                const typename Map::mapped_type& values) {
        auto it = dictionary.find(key);
        if (it == dictionary.end()) {
            dictionary.emplace(key, values);
        } else if (&it->second == &values) {  // appending a list to itself
            const typename Map::mapped_type copy = values;
            it->second.insert(it->second.end(), copy.begin(), copy.end());
        } else {
            it->second.insert(it->second.end(), values.begin(), values.end());
        }
    }

    // Adds the counts of value into the dictionary under key, or stores a copy of value.
    template <myext_detail::DicMap Map>
    static void AddOrUpdateDic(Map& dictionary, const typename Map::key_type& key,
                               const typename Map::mapped_type& value) {
        auto it = dictionary.find(key);
        if (it != dictionary.end())
            AddOrUpdate(it->second, value);
        else
            dictionary.emplace(key, value);
    }

    // ---- Duplicates ---------------------------------------------------------------------

    // True when at least two elements are equal.
    template <class T, class Alloc>
    static bool HasDuplicates(const std::vector<T, Alloc>& list) {
        myext_detail::DistinctKeys<T> distinct;
        for (const T& item : list) {
            const std::size_t before = distinct.Count();
            if (distinct.Add(item) < before) return true;  // an index from before: seen already
        }
        return false;
    }
    // The keys (keySelector called once per element) shared by more than one element, each
    // once, in the order of their first occurrence.
    template <class T, class Alloc, class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
    static std::vector<U> FindDuplicates(const std::vector<T, Alloc>& list, F keySelector) {
        myext_detail::DistinctKeys<U> distinct;
        std::vector<std::size_t> counts;
        for (const T& item : list) {
            const std::size_t i = distinct.Add(std::invoke(keySelector, item));
            if (i == counts.size()) counts.push_back(0);
            ++counts[i];
        }
        std::vector<U> duplicates;
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 1) duplicates.push_back(distinct.Keys()[i]);
        return duplicates;
    }

    // ---- Event handler ------------------------------------------------------------------

    // Removes every handler code has added to the event, then adds call (an empty call adds
    // nothing). Scene handlers stay and still run. A call that uses a component names it as
    // `owner`: it then stops running when that component is destroyed.
    static void SetListener(eng::UiEvent& uEvent, std::function<void()> call, const eng::Object* owner = nullptr);
    template <class T>
    static void SetListener(eng::UiEventOf<T>& uEvent, std::type_identity_t<std::function<void(T)>> call,
                            const eng::Object* owner = nullptr) {
        uEvent.RemoveAllHandlers();
        if (call) uEvent.AddHandler(std::move(call), owner);
    }
};
