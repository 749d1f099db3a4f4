/*
 * Runs one pooled text item from show to return. DamagePopupPool positions the item first, then
 * calls PlayAnimation for damage numbers or PlayFollowAnimation for texts tied to a target; both
 * reset text, colour and scale, since the previous run left the label faded and the item rescaled.
 * Every animation builds one sequence of scale, fade and movement tweens whose completion calls
 * ReturnToPool. The follow variants share followTarget_ and followOffset_, so an item can run only
 * one of them at a time.
 */
#include "Scripts/Core/DamagePopup.h"

#include "Scripts/Core/DamagePopupPool.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/fields/DeclareFields.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTweens.h"

using eng::Ease;
using eng::Tweens;
using eng::UiTweens;
using eng::Vec3;

namespace {
constexpr Vec3 kHalfScale{0.5f, 0.5f, 0.5f};
constexpr Vec3 kRise{0, 0.5f, 0.5f};  // screen-up is both y and z in this view
}  // namespace

void DamagePopup::PlayAnimation(const std::string& damage) {
    text->SetText(damage);
    text->color = color;  // a reused item was left transparent by its last fade
    eng::Transform& tf = GetTransform();
    tf.SetLocalScale(eng::kVec3One);
    const eng::Vec2 r = eng::Random::InsideUnitCircle();
    // Scatters numbers shown at the same spot by up to half a unit; y and z get the same amount so
    // the shift stays along screen-up.
    tf.Translate({r.x * 0.5f, r.y * 0.5f, r.y * 0.5f});

    eng::Sequence& seq = Tweens::NewSequence();
    // Shrinks until 0.25 s, holds until 0.5 s, then fades and rises together until 0.75 s.
    seq.Insert(0, Tweens::Scale(tf, kHalfScale, 0.25f).SetEase(Ease::OutQuad));
    seq.Insert(0.5f, UiTweens::Fade(*text, 0, 0.25f).SetEase(Ease::InQuad));
    // Relative, so kRise is added to the scattered position instead of being the destination.
    seq.Insert(0.5f, Tweens::Move(tf, kRise, 0.25f).SetRelative().SetEase(Ease::OutQuad));
    seq.OnDone(*this, [this] { ReturnToPool(); });
}

void DamagePopup::PlayFollowAnimation(const std::string& info, eng::Transform& target) {
    text->SetText(info);
    text->color = color;
    GetTransform().SetLocalScale(eng::kVec3One);
    switch (damageTextType) {
        case DamageTextType::升级: LevelUpAnimation(target); break;
        case DamageTextType::经验:
        case DamageTextType::金币: ExpAnimation(target); break;
        default: FollowAnimation(target); break;
    }
}

void DamagePopup::FollowAnimation(eng::Transform& target) {
    eng::Transform& tf = GetTransform();
    eng::Sequence& seq = Tweens::NewSequence();
    seq.Insert(0, Tweens::Scale(tf, kHalfScale, 0.25f).SetEase(Ease::OutQuad));
    seq.Insert(0.5f, UiTweens::Fade(*text, 0, 0.25f).SetEase(Ease::InQuad));
    // Until 0.5 s the item stays where the pool put it; the first follow step then moves it to
    // wherever the target is by that time.
    seq.Insert(0.5f, CreateFollowAnimation(target, kRise, 0.25f, Ease::OutQuad));
    seq.OnDone(*this, [this] { ReturnToPool(); });
}

void DamagePopup::LevelUpAnimation(eng::Transform& target) {
    eng::Transform& tf = GetTransform();
    eng::Sequence& seq = Tweens::NewSequence();
    seq.Insert(0, Tweens::Scale(tf, kHalfScale, 0.25f).SetEase(Ease::OutQuad));
    seq.Insert(0.5f, UiTweens::Fade(*text, 0, 0.5f).SetEase(Ease::InQuad));
    seq.Insert(0.5f, CreateFollowAnimation(target, {0, 0.75f, 0.75f}, 0.5f, Ease::OutQuad));
    seq.OnDone(*this, [this] { ReturnToPool(); });
}

void DamagePopup::ExpAnimation(eng::Transform& target) {
    eng::Transform& tf = GetTransform();
    // Replaces the full scale set by PlayFollowAnimation, so the text grows from 0.5 to 0.75.
    tf.SetLocalScale(kHalfScale);
    eng::Sequence& seq = Tweens::NewSequence();
    seq.Insert(0, Tweens::Scale(tf, {0.75f, 0.75f, 0.75f}, 0.75f).SetEase(Ease::Linear));
    seq.Insert(0.5f, UiTweens::Fade(*text, 0, 0.25f).SetEase(Ease::InQuad));
    seq.Insert(0, CreateFollowAnimation(target, kRise, 0.75f, Ease::OutQuad));
    seq.OnDone(*this, [this] { ReturnToPool(); });
}

eng::Tween& DamagePopup::CreateFollowAnimation(eng::Transform& target, Vec3 endOffset, float duration, Ease ease) {
    followTarget_ = &target;
    followOffset_ = {};
    // The getter and setter capture only this item: no heap block per show.
    return Tweens::Vector(
               *this, [this] { return followOffset_; },
               [this](Vec3 offset) {
                   followOffset_ = offset;
                   // Placed absolutely from the target's current position, so offsets never
                   // accumulate: a target at x = 3 with offset (0, 0.25, 0.25) puts the item at x
                   // = 3.
                   if (eng::Transform* t = followTarget_.Get()) GetTransform().SetPosition(t->Position() + offset);
               },
               endOffset, duration)
        .SetEase(ease);
}

// The kind must still be the one the item was taken under; at() throws for a kind without a pool.
void DamagePopup::ReturnToPool() { DamagePopupPool::I()->pools.at(damageTextType)->Release(eng::Ref<DamagePopup>(this)); }

void DamagePopup::ValueEdited() {
    if (text) color = text->color;
}

void DamagePopup::DeclareFields(eng::FieldList<DamagePopup>& f) {
    f.Add("text", &DamagePopup::text);
    f.Add("damageTextType", &DamagePopup::damageTextType);
    f.Add("color", &DamagePopup::color);
}
