/*
 * Turns JSON clip objects into keyframed curves and evaluates a curve at a given time. FromJson
 * parses each curve's keys and sorts them by time, and Sample relies on that order for its binary
 * search. Problems are thrown as exceptions; one found in a key is rethrown with the curve's
 * number, path and property. LoadAll hands FromJson to the resource system, and Find searches the
 * list LoadAll returns.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/resources/JsonNumbers.h"
#include "engine/resources/Resources.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {

struct PropertyName {
    AnimProperty property;
    const char* name;
};
// Read in both directions, by ParseProperty from name to value and by AnimPropertyName back. A new
// property needs a row here and, unless it takes three numbers, a case in AnimPropertyWidth.
constexpr PropertyName kProperties[] = {
    {AnimProperty::LocalPosition, "localPosition"},
    {AnimProperty::LocalEulerAngles, "localEulerAngles"},
    {AnimProperty::LocalScale, "localScale"},
    {AnimProperty::Color, "color"},
};

AnimProperty ParseProperty(const std::string& s) {
    for (const auto& p : kProperties)
        if (s == p.name) return p.property;
    throw std::runtime_error("unknown property " + Quoted(s));
}

// Throws with the reason; the caller says which curve.
AnimKey ParseKey(const nlohmann::json& k, AnimProperty property) {
    AnimKey key;
    key.time = FloatNumber(k.at("time"), "time");
    if (key.time < 0) throw std::runtime_error("negative key time");
    const nlohmann::json& v = k.at("value");
    const size_t width = static_cast<size_t>(AnimPropertyWidth(property));
    // A colour may come with three numbers and is then made opaque below. Any other count is
    // refused, which also keeps the copy loop within the four slots of value.
    const bool colorWithoutAlpha = property == AnimProperty::Color && v.is_array() && v.size() == 3;
    if (!v.is_array() || (v.size() != width && !colorWithoutAlpha))
        throw std::runtime_error(std::string("a value of ") + AnimPropertyName(property) + " needs " +
                                 std::to_string(width) + " numbers");
    for (size_t i = 0; i < v.size(); ++i) key.value[i] = FloatNumber(v[i], "value");
    if (colorWithoutAlpha) key.value[3] = 1;
    return key;
}

}  // namespace

const char* AnimPropertyName(AnimProperty p) {
    for (const auto& e : kProperties)
        if (e.property == p) return e.name;
    return "?";
}

int AnimPropertyWidth(AnimProperty p) { return p == AnimProperty::Color ? 4 : 3; }

void AnimCurve::Sample(float time, float out[4]) const {
    const int width = AnimPropertyWidth(property);
    if (keys.empty()) {
        for (int i = 0; i < width; ++i) out[i] = 0;
        return;
    }
    const AnimKey* a = &keys.front();
    const AnimKey* b = a;
    float u = 0;
    // Tested before the search so that a single key, or a time at or past the end, never reaches
    // it: no later key would exist to find.
    if (time >= keys.back().time) {
        a = b = &keys.back();
    } else if (time > keys.front().time) {
        // b is the first key later than time, a the one before it. Between keys at 0 and 0.25
        // holding 0 and -40, time 0.1 gives u = 0.4 and the value -16. Where two keys share a
        // time, sampling exactly there starts from the second, so the value jumps.
        auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const AnimKey& k) { return t < k.time; });
        b = &*it;
        a = &*(it - 1);
        const float span = b->time - a->time;
        u = span > 0 ? (time - a->time) / span : 1;
    }
    for (int i = 0; i < width; ++i) out[i] = a->value[i] + (b->value[i] - a->value[i]) * u;
}

std::unique_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j) {
    auto clip = std::make_unique<AnimationClip>();
    clip->name = j.at("name").get<std::string>();
    clip->loop = j.value("loop", false);
    float lastKey = 0;
    if (j.contains("curves")) {
        const nlohmann::json& curves = j.at("curves");
        if (!curves.is_array()) throw std::runtime_error("'curves' must be an array");
        for (size_t c = 0; c < curves.size(); ++c) {
            const nlohmann::json& cj = curves[c];
            AnimCurve curve;
            curve.path = cj.value("path", std::string());
            curve.property = ParseProperty(cj.at("property").get<std::string>());
            const std::string where = "curve " + std::to_string(c + 1) + " (" + Quoted(curve.path) + " " +
                                      AnimPropertyName(curve.property) + ")";
            const nlohmann::json& keys = cj.at("keys");
            if (!keys.is_array() || keys.empty()) throw std::runtime_error(where + ": needs at least one key");
            for (const nlohmann::json& k : keys) {
                try {
                    curve.keys.push_back(ParseKey(k, curve.property));
                } catch (const std::exception& e) {
                    throw std::runtime_error(where + ": " + e.what());
                }
            }
            // The file may list keys in any order. A stable sort keeps equal times in file order,
            // which decides the values on either side of a jump.
            std::stable_sort(curve.keys.begin(), curve.keys.end(),
                             [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
            lastKey = std::max(lastKey, curve.keys.back().time);
            clip->curves.push_back(std::move(curve));
        }
    }
    // A given length is not compared with the keys: a longer one holds the last pose until the
    // end.
    clip->length = j.contains("length") ? FloatNumber(j.at("length"), "length") : lastKey;
    if (clip->length < 0) throw std::runtime_error("negative length");
    return clip;
}

std::vector<std::shared_ptr<AnimationClip>> AnimationClip::LoadAll(std::string_view folder) {
    return Resources::LoadAllRecords<AnimationClip>(folder, RecordReader<AnimationClip>(&AnimationClip::FromJson));
}

std::shared_ptr<AnimationClip> AnimationClip::Find(std::string_view clipName, std::string_view folder) {
    for (auto& clip : LoadAll(folder))
        if (clip->name == clipName) return clip;
    Log::Warning("Animation clip not found: " + std::string(clipName));
    return nullptr;
}

}  // namespace eng
