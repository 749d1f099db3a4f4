/*
 * Plays clips on an object and its children by keeping a clock and writing sampled values. States
 * come from AddState or a controller file. Play picks one, resets the clock and calls Bind, which
 * looks up the receiver of each curve once, then Apply, which samples the curves and writes to
 * those receivers. Step moves the clock and calls Apply only when the time has changed. Bindings
 * refer to curves by index, so a change of clip_ must be followed by Bind.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/resources/Resources.h"

namespace eng {

// Replacing the state that is playing does not touch clip_, so the old clip goes on until the next
// Play.
void AnimationController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    assert(clip && "a state needs a clip");
    for (State& s : states_)
        if (s.name == name) {
            s.clip = std::move(clip);
            return;
        }
    states_.push_back({std::move(name), std::move(clip)});
}

bool AnimationController::HasState(std::string_view name) const { return FindState(name) != nullptr; }

const AnimationController::State* AnimationController::FindState(std::string_view name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool AnimationController::SetController(std::string name) {
    if (name.empty()) {
        controller_.clear();
        return true;
    }
    if (!LoadStates("Animations/Controllers/" + name + ".json")) return false;
    // Set only after the file has loaded, so a failed call leaves the earlier name in place.
    controller_ = std::move(name);
    return true;
}

// Adds to the states already present and replaces those of the same name. States are added as they
// are read, so those before a malformed entry stay even when the result is false.
bool AnimationController::LoadStates(std::string_view controllerFile) {
    const std::string file(controllerFile);
    std::optional<std::string> text = Resources::ReadText(file);
    if (!text) return false;
    std::optional<nlohmann::json> doc = Resources::ParseJson(*text, "Cannot load controller " + file);
    if (!doc) return false;
    try {
        const std::string folder = doc->value("folder", std::string("Animations"));
        // One pass over the folder, so a broken clip file is reported once.
        const std::vector<std::shared_ptr<AnimationClip>> clips = AnimationClip::LoadAll(folder);
        for (const nlohmann::json& s : doc->at("states")) {
            std::string name = s.at("name").get<std::string>();
            const std::string clipName = s.at("clip").get<std::string>();
            auto it = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c->name == clipName; });
            if (it == clips.end()) {
                Log::Warning("Animation clip not found: " + clipName + " (state " + name + " of " + file + ")");
                continue;
            }
            AddState(std::move(name), *it);
        }
        if (doc->contains("default")) controllerDefault_ = doc->at("default").get<std::string>();
    } catch (const std::exception& e) {
        Log::Error("Cannot load controller " + file + ": " + e.what());
        return false;
    }
    return true;
}

void AnimationController::Play(std::string_view state) {
    const State* s = FindState(state);
    if (!s) {
        WarnOnce(run_.warnedStates, state,
                 "Animation state not found: " + std::string(state) + " (on " + Owner().Name() + ")");
        return;
    }
    if (current_ != s->name) current_ = s->name;
    clip_ = s->clip;
    run_.time = 0;
    Bind();
    Apply();
}

// Step clamps a non-looping clock to the length, so the comparison holds once the end is reached.
// A non-looping clip of length 0 is finished as soon as it is played.
bool AnimationController::Finished() const { return clip_ && !clip_->loop && run_.time >= clip_->length; }

void AnimationController::SetColorBinding(std::string path, std::function<void(Color)> setter) {
    auto it = std::find_if(run_.colorBindings.begin(), run_.colorBindings.end(),
                           [&](const ColorBinding& b) { return b.path == path; });
    if (it != run_.colorBindings.end())
        it->setter = std::move(setter);
    else
        run_.colorBindings.push_back({std::move(path), std::move(setter)});
    // The new setter may take over a curve that was bound to a component, so receivers are looked
    // up again. The setter is first called at the next Apply, not here.
    if (clip_) Bind();
}

// The current state comes first, so one played before waking is restarted rather than replaced by
// a default.
void AnimationController::Wake() {
    // A copy (clone) carries the state it was copied in; it starts it over on its own children.
    if (!current_.empty())
        Play(std::string(current_));
    else if (!defaultState.empty())
        Play(defaultState);
    else if (!controllerDefault_.empty())
        Play(controllerDefault_);
}

void AnimationController::Step() {
    if (!clip_) return;
    const float length = clip_->length;
    run_.time += Time::DeltaTime() * speed;
    // With length 0.5, a clock going from 0.45 to 0.55 wraps to 0.05, and a negative speed that
    // takes it to -0.2 gives 0.3. A looping clip of length 0 goes to the clamp instead, since fmod
    // by zero yields NaN.
    if (clip_->loop && length > 0) {
        run_.time = std::fmod(run_.time, length);
        if (run_.time < 0) run_.time += length;
    } else {
        run_.time = std::clamp(run_.time, 0.0f, length);
    }
    // A held or frozen pose is not written again, so other code may move those children.
    if (run_.time != run_.appliedAt) Apply();
}

// Walks down one name at a time. Empty parts are skipped, so "body//arm" equals "body/arm" and an
// empty path gives the object itself. Among children of the same name the first wins; a missing
// one gives null.
Transform* AnimationController::FindChild(std::string_view path) const {
    Transform* t = &GetTransform();
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        Transform* next = nullptr;
        for (size_t i = 0; i < t->ChildCount() && !next; ++i)
            if (t->Child(i)->Owner().Name() == name) next = t->Child(i);
        t = next;
    }
    return t;
}

// Hands back the same component twice: as a Component, which Bind keeps in a Ref, and through the
// second parameter for the colour call itself.
Component* ColorTarget::Find(const SceneObject& object, ColorTarget*& as) {
    for (Component* c : object.GetComponents<Component>())
        if ((as = dynamic_cast<ColorTarget*>(c))) return c;
    return nullptr;
}

void AnimationController::Bind() {
    run_.bindings.clear();
    if (!clip_) return;
    for (size_t i = 0; i < clip_->curves.size(); ++i) {
        const AnimCurve& curve = clip_->curves[i];
        Binding b;
        b.curve = i;
        Transform* target = FindChild(curve.path);
        b.target = target;
        if (curve.property == AnimProperty::Color) {
            // A colour binding beats a component on the child and needs no child at that path.
            // SetColorBinding keeps paths unique, so at most one entry matches.
            for (size_t k = 0; k < run_.colorBindings.size(); ++k)
                if (run_.colorBindings[k].path == curve.path) b.colorBinding = static_cast<int>(k);
            if (b.colorBinding < 0 && target) b.colorTarget = ColorTarget::Find(target->Owner(), b.colorSink);
            if (b.colorBinding < 0 && !b.colorTarget)
                WarnOnce(run_.warnedPaths, curve.path,
                         "Animation " + clip_->name + " on " + Owner().Name() + ": nothing takes the colour at '" +
                             curve.path + "'");
        } else if (!target) {
            WarnOnce(run_.warnedPaths, curve.path,
                     "Animation " + clip_->name + " on " + Owner().Name() + ": no child at '" + curve.path + "'");
        }
        run_.bindings.push_back(std::move(b));
    }
}

void AnimationController::Apply() {
    run_.appliedAt = run_.time;
    if (!clip_) return;
    float v[4];
    for (const Binding& b : run_.bindings) {
        const AnimCurve& curve = clip_->curves[b.curve];
        curve.Sample(run_.time, v);
        if (curve.property == AnimProperty::Color) {
            const Color c(v[0], v[1], v[2], v[3]);
            if (b.colorBinding >= 0) {
                if (run_.colorBindings[static_cast<size_t>(b.colorBinding)].setter)
                    run_.colorBindings[static_cast<size_t>(b.colorBinding)].setter(c);
            } else if (b.colorTarget) {
                b.colorSink->SetAnimatedColor(c);
            }
            continue;
        }
        // Empty when Bind found no child; the curve is skipped and the others still play.
        Transform* t = b.target.Get();
        if (!t) continue;
        const Vec3 value(v[0], v[1], v[2]);
        switch (curve.property) {
            case AnimProperty::LocalPosition: t->SetLocalPosition(value); break;
            case AnimProperty::LocalEulerAngles: t->SetLocalEulerAngles(value); break;
            case AnimProperty::LocalScale: t->SetLocalScale(value); break;
            case AnimProperty::Color: break;
        }
    }
}

void AnimationController::WarnOnce(std::vector<std::string>& warned, std::string_view what,
                                   std::string_view message) {
    // Only the key is compared, not the message. A path reported for one clip stays quiet for
    // later clips, and a missing child and a missing colour receiver at the same path share one
    // entry.
    if (std::find(warned.begin(), warned.end(), what) != warned.end()) return;
    warned.emplace_back(what);
    Log::Warning(message);
}

void AnimationController::DeclareFields(FieldList<AnimationController>& f) {
    f.Add("controller", &AnimationController::Controller, &AnimationController::SetController)
        .Content(ContentKind::AnimationController);
    f.Add("speed", &AnimationController::speed).Range(0, 10);
    f.Add("defaultState", &AnimationController::defaultState);
}

}  // namespace eng
