#pragma once
// Plays named states, each a clip, on an object's children: poses go to the child transforms
// found by each curve's path, colours to a colour binding of that path (or to a component of
// the child that implements ColorTarget). Runs on scaled game time, so a pause holds the pose;
// `speed` 0 freezes it too.
//
// A controller file (JSON, relative to the resource roots, e.g. "Animations/Controllers/Hero.json")
// lists the states and names their clips, which are looked up in Resources/Animations:
//   { "default": "Idle", "states": [ { "name": "Idle", "clip": "Hero_Idle" }, ... ] }
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace eng {

template <class T>
class FieldList;

class AnimationClip;
class SceneObject;
class Transform;

// A component that takes an animated colour (a sprite renderer, a label...).
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual void SetAnimatedColor(Color c) = 0;
    // The first component of the object that takes a colour, or null (a cross cast: only when
    // binding, never per frame).
    static Component* Find(const SceneObject& object, ColorTarget*& as);
};

class AnimationController : public Behaviour<AnimationController> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(FieldList<AnimationController>& f);
    AnimationController() = default;

    float speed = 1;           // multiplies game time; 0 freezes the pose
    // Played when the component wakes; empty: the controller file's own default, if any.
    std::string defaultState;

    // Adds or replaces a state.
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
    bool HasState(std::string_view name) const;
    // The controller by name: "Hero" reads Animations/Controllers/Hero.json with LoadStates.
    // False (and the name kept empty) when it cannot be used.
    bool SetController(std::string name);
    const std::string& Controller() const { return controller_; }
    // Reads a controller file (see above). Logs and returns false when it cannot be used;
    // states with a missing clip are logged and left out.
    bool LoadStates(std::string_view controllerFile);

    // Starts a state from its beginning (also when it is the current one) and applies its first
    // pose at once. An unknown name logs a warning (once per name) and changes nothing.
    void Play(std::string_view state);
    // Name of the state playing, or empty before the first Play.
    const std::string& CurrentState() const { return current_; }
    // Seconds into the current state, after looping or holding.
    float StateTime() const { return run_.time; }
    // Whether a non-looping state has reached its end (always false for looping states).
    bool Finished() const;

    // Colours of the curves on `path` go to `setter` (instead of a ColorTarget on that child).
    void SetColorBinding(std::string path, std::function<void(Color)> setter);
    void ClearColorBindings() { run_.colorBindings.clear(); }

    void Wake() override;
    void Step() override;

private:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
    };
    struct Binding {
        size_t curve = 0;       // index into the current clip's curves
        Ref<Transform> target;  // resolved child, or empty
        int colorBinding = -1;  // index into run_.colorBindings, or -1
        Ref<Component> colorTarget;  // a ColorTarget component on the child, or empty
        ColorTarget* colorSink = nullptr;  // that component as a ColorTarget, while it lives
    };
    struct ColorBinding {
        std::string path;
        std::function<void(Color)> setter;
    };
    const State* FindState(std::string_view name) const;
    void Bind();
    void Apply();
    Transform* FindChild(std::string_view path) const;
    void WarnOnce(std::vector<std::string>& warned, std::string_view what, std::string_view message);

    std::string controller_;  // the name SetController was given
    // The controller file's default state. Kept apart from defaultState so that reading a
    // controller never changes a field: a scene saved with defaultState empty loads the same.
    std::string controllerDefault_;
    std::vector<State> states_;
    std::shared_ptr<const AnimationClip> clip_;
    std::string current_;
    // The pose being played; a copy plays the same state from its start, with no colour bindings
    // (their setters point at the original's objects).
    struct Playhead {
        std::vector<ColorBinding> colorBindings;
        std::vector<Binding> bindings;  // one per curve of the current clip, reused across plays
        float time = 0;        // after looping / clamping
        float appliedAt = -1;  // time of the pose last applied (skips re-applying a held pose)
        std::vector<std::string> warnedStates, warnedPaths;
    };
    Fresh<Playhead> run_;
};

}  // namespace eng
