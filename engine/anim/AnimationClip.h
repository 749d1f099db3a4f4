#pragma once
// A keyframed animation: curves of child-transform properties and colours over time, sampled
// with linear interpolation. Clips are JSON files under Resources/Animations:
//
//   { "name": "Hero_Attack", "length": 0.5, "loop": false,
//     "curves": [
//       { "path": "body/arm", "property": "localEulerAngles",
//         "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.25, "value": [0, 0, -40] } ] },
//       { "path": "", "property": "color", "keys": [ { "time": 0, "value": [1, 1, 1, 1] } ] } ] }
//
// `path` names children by name from the animated object down ("" is the object itself);
// `property` is one of localPosition, localEulerAngles (degrees), localScale (3 values) or
// color (4 values, or 3 with alpha 1). A file may also hold an array of clips.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

enum class AnimProperty { LocalPosition, LocalEulerAngles, LocalScale, Color };

// "localPosition", "localEulerAngles", "localScale", "color".
const char* AnimPropertyName(AnimProperty p);
// Values a property takes: 3, or 4 for colour.
int AnimPropertyWidth(AnimProperty p);

struct AnimKey {
    float time = 0;        // seconds from the clip's start
    float value[4] = {};   // the first AnimPropertyWidth values are used
};

struct AnimCurve {
    std::string path;  // child path under the animated object, '/'-separated
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimKey> keys;  // by time, at least one

    // Value at `time`: held before the first and after the last key, linear between.
    void Sample(float time, float out[4]) const;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;   // seconds; the clip loops or holds at this time
    bool loop = false;  // starts over at `length`, or holds the last pose
    std::vector<AnimCurve> curves;

    // Builds a clip from one JSON object; throws std::runtime_error (or a JSON error) naming
    // what is wrong. A missing length becomes the time of the last key.
    static std::unique_ptr<AnimationClip> FromJson(const nlohmann::json& j);

    // Every clip in the folder (under the resource roots), through the resource system: loaded
    // once, shared afterwards. Bad files are logged and skipped.
    static std::vector<std::shared_ptr<AnimationClip>> LoadAll(std::string_view folder = "Animations");
    // The clip of that name in the folder, or null with a warning.
    static std::shared_ptr<AnimationClip> Find(std::string_view clipName, std::string_view folder = "Animations");
};

}  // namespace eng
