/*
 * Builds the duel's interface in code. The small helpers each make one kind of object (a placed
 * rectangle, a text, a button, a bar, a message template), and BuildDuelUi puts them under two
 * canvases, then wires the popup manager and the two pools to their templates. Live objects are
 * made with CreateObject and are handed back through DuelUiRefs where a caller needs them;
 * templates are made with CreateTemplate and are reachable through the manager or pool that holds
 * them. The pointers are plain ones into the scene.
 */
#include "app/DuelUi.h"

#include <string>

#include "Scripts/Core/DamagePopup.h"
#include "Scripts/Core/DamagePopupPool.h"
#include "Scripts/Core/PopupMessagePool.h"
#include "Scripts/Core/PopupMessageUI.h"
#include "Scripts/Core/ProgressBar.h"
#include "Scripts/Enum.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

using eng::Color;
using eng::SceneObject;
using eng::Vec2;

namespace {

// The base of the placed interface objects: it sets the UI layer and the rectangle, and leaves the
// visible components to the caller. A null parent is not passed by the callers here; they give the
// canvas root or a transform under it.
SceneObject& UiObject(eng::Scene& scene, const char* name, eng::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.SetLayer(eng::Layers::NameToLayer("UI"));
    o.AddComponent<eng::UiRect>().Place(anchor, pos, size);
    return o;
}

// The text gets a child object of its own, stretched over the parent, so it follows the parent's
// size without being given one. It also copies the parent's layer, which therefore has to be set
// before this call.
eng::Label& AddText(eng::Scene& scene, SceneObject& parent, const char* text, float fontSize, Color color) {
    SceneObject& o = scene.CreateObject("text", &parent.GetTransform());
    o.SetLayer(parent.Layer());
    o.AddComponent<eng::UiRect>().Stretch();
    auto& label = o.AddComponent<eng::Label>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

// Image and Button share one object, and the caption is a child. The returned component leads back
// to that object through Owner(), as the start button's fade group shows.
eng::Button& MakeButton(eng::Scene& scene, eng::Transform& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                        const char* text, Color fill) {
    SceneObject& o = UiObject(scene, name, &parent, anchor, pos, size);
    auto& img = o.AddComponent<eng::Image>();
    img.sprite = "button";
    img.color = fill;
    auto& b = o.AddComponent<eng::Button>();
    AddText(scene, o, text, 44, Color::White());
    return b;
}

// The object itself carries the dark backing and the ProgressBar; the coloured fill and the text
// are children. The ProgressBar is given pointers to both children, so removing either child would
// leave it pointing at nothing valid.
ProgressBar& MakeBar(eng::Scene& scene, eng::Transform& parent, const char* name, Vec2 anchor, Vec2 pos, Color fill) {
    SceneObject& o = UiObject(scene, name, &parent, anchor, pos, {640, 48});
    auto& back = o.AddComponent<eng::Image>();
    back.color = Color(0.1f, 0.1f, 0.12f, 0.75f);
    SceneObject& fillObj = scene.CreateObject("fill", &o.GetTransform());
    fillObj.SetLayer(o.Layer());
    fillObj.AddComponent<eng::UiRect>().Stretch(4);
    auto& img = fillObj.AddComponent<eng::Image>();
    img.color = fill;
    // Keeps the fill out of pointer hits, as it is only a picture.
    img.raycastTarget = false;
    auto& bar = o.AddComponent<ProgressBar>();
    bar.image = &img;
    bar.textBar = &AddText(scene, o, "", 32, Color::White());
    return bar;
}

// A message template: a group that fades and a label.
PopupMessageUI& MakeMessageTemplate(eng::Scene& scene, const char* name, PopupType type, Color color, float fontSize) {
    // The group sits on the template's root and the label below it, so one alpha covers the whole
    // message. The label starts empty, because the words differ for each message shown.
    SceneObject& t = scene.CreateTemplate(name);
    t.SetLayer(eng::Layers::NameToLayer("UI"));
    t.AddComponent<eng::UiRect>().Place({0.5f, 0.5f}, {0, 0}, {900, 120});
    auto& ui = t.AddComponent<PopupMessageUI>();
    ui.type = type;
    ui.canvasGroup = &t.AddComponent<eng::GroupAlpha>();
    ui.text = &AddText(scene, t, "", fontSize, color);
    return ui;
}

}  // namespace

// Fills every field of the result. Each call creates a new set of objects and templates under the
// same names, so call it once for a scene.
DuelUiRefs BuildDuelUi(eng::Scene& scene, SceneObject& managers) {
    (void)managers;
    DuelUiRefs refs;
    SceneObject& canvasObj = scene.CreateObject("Canvas");
    canvasObj.SetLayer(eng::Layers::NameToLayer("UI"));
    auto& canvas = canvasObj.AddComponent<eng::Canvas>();
    // Halfway between the two, so neither the screen's width nor its height alone decides the
    // scale.
    canvas.matchWidthOrHeight = 0.5f;
    eng::Transform& root = canvasObj.GetTransform();

    // Bars along the top: the hero's on the left, the monster's on the right.
    refs.heroBar = &MakeBar(scene, root, "heroBar", {0, 1}, {380, -60}, Color(0.35f, 0.85f, 0.45f, 1));
    // Mirrors the hero's bar: anchored at x 1 instead of 0 and moved -380 instead of 380, at the
    // same height.
    refs.monsterBar = &MakeBar(scene, root, "monsterBar", {1, 1}, {-380, -60}, Color(0.9f, 0.3f, 0.3f, 1));

    // The three actions, large enough for a thumb on a phone.
    refs.btnW = &MakeButton(scene, root, "btnW", {0.5f, 0}, {-420, 130}, {360, 170}, "射箭 W", Color(0.85f, 0.45f, 0.2f, 0.9f));
    // Offsets of -420, 0 and 420 with buttons 360 wide leave a gap of 60 between neighbours; wider
    // buttons need larger offsets.
    refs.btnA = &MakeButton(scene, root, "btnA", {0.5f, 0}, {0, 130}, {360, 170}, "躲避 A", Color(0.25f, 0.55f, 0.9f, 0.9f));
    refs.btnD = &MakeButton(scene, root, "btnD", {0.5f, 0}, {420, 130}, {360, 170}, "攻击 D", Color(0.25f, 0.7f, 0.35f, 0.9f));

    // Title and start button: shown before the first match and after a win.
    SceneObject& title = UiObject(scene, "goName", &root, {0.5f, 0.5f}, {0, 250}, {1200, 200});
    AddText(scene, title, "听声辨招", 120, Color(1.0f, 0.95f, 0.8f, 1));
    refs.goName = &title;
    refs.btnStart = &MakeButton(scene, root, "btnStart", {0.5f, 0.5f}, {0, 0}, {480, 160}, "开始", Color(0.9f, 0.6f, 0.15f, 1));
    // Added here because MakeButton gives no fade group, and the action buttons go without one.
    refs.btnStart->Owner().AddComponent<eng::GroupAlpha>();

    // The fail screen: its own button restarts.
    SceneObject& fail = UiObject(scene, "goFail", &root, {0.5f, 0.5f}, {0, 0}, {900, 360});
    auto& failImg = fail.AddComponent<eng::Image>();
    failImg.color = Color(0.08f, 0.05f, 0.05f, 0.85f);
    // The panel itself is the button, so a click anywhere on it counts. FindDuelSceneRefs also
    // looks for the restart button on goFail, so keep it on this object.
    refs.btnRestart = &fail.AddComponent<eng::Button>();
    AddText(scene, fail, "失败  点击再来一局", 64, Color(1.0f, 0.5f, 0.45f, 1));
    // Starts hidden. The button and text belong to this object, so activating goFail brings back
    // the whole screen.
    fail.SetActive(false);
    refs.goFail = &fail;

    // Hints at the top centre, one new message per monster action.
    SceneObject& popups = UiObject(scene, "Popups", &root, {0.5f, 1}, {0, -220}, {900, 120});
    auto& popupMgr = popups.AddComponent<PopupMgr>();
    // The manager is given the template's object, not its PopupMessageUI. This template is
    // separate from the pool's below and has larger type, 80 against 56.
    popupMgr.popupPrefab = &MakeMessageTemplate(scene, "Popup", PopupType::text, Color(1.0f, 0.95f, 0.5f, 1), 80).Owner();

    // Pooled messages, one template per kind.
    SceneObject& messages = scene.CreateObject("MessageCanvas");
    messages.SetLayer(eng::Layers::NameToLayer("UI"));
    auto& messageCanvas = messages.AddComponent<eng::Canvas>();
    // A separate canvas with its own order lets messages be sorted against the main interface as a
    // whole.
    messageCanvas.sortOrder = 1;
    SceneObject& group = UiObject(scene, "pupupMessageUIGroup", &messages.GetTransform(), {0.5f, 0.5f}, {0, 120}, {900, 600});
    auto& messagePool = messages.AddComponent<PopupMessagePool>();
    // The group is the pool's parent transform for messages, placed under the message canvas so
    // that they belong to it.
    messagePool.pupupMessageUIGroup = &group.GetTransform();
    struct Kind {
        const char* name;
        PopupType type;
        Color color;
    } kinds[] = {
        {"Message_text", PopupType::text, Color::White()},
        {"Message_info", PopupType::info, Color(0.6f, 0.85f, 1.0f, 1)},
        {"Message_fail", PopupType::fail, Color(1.0f, 0.45f, 0.4f, 1)},
        {"Message_success", PopupType::success, Color(0.5f, 1.0f, 0.55f, 1)},
        {"Message_reward", PopupType::reward, Color(1.0f, 0.85f, 0.3f, 1)},
        {"Message_normal", PopupType::normal, Color(0.9f, 0.9f, 0.9f, 1)},
    };
    // Entries follow the order of `kinds`, and each template also carries its own PopupType. A new
    // type needs a row above to get a template here.
    for (const Kind& k : kinds) messagePool.messagePrefeb.emplace_back(&MakeMessageTemplate(scene, k.name, k.type, k.color, 56).Owner());
    messagePool.windowPrefeb = &scene.CreateTemplate("Window");
    messagePool.rewardPrefeb = &scene.CreateTemplate("Reward");

    // Floating combat text lives in the world, above the combatants.
    SceneObject& texts = scene.CreateObject("DamageTexts");
    // Created without a parent, canvas or UiRect, unlike the messages above.
    auto& damagePool = texts.AddComponent<DamagePopupPool>();
    struct TextKind {
        DamageTextType type;
        Color color;
        float size;
    } textKinds[] = {
        {DamageTextType::英雄, Color(1.0f, 0.35f, 0.3f, 1), 0.8f},  {DamageTextType::物理, Color(1.0f, 0.9f, 0.4f, 1), 0.9f},
        {DamageTextType::魔法, Color(0.5f, 0.6f, 1.0f, 1), 0.9f},   {DamageTextType::真实, Color(1, 1, 1, 1), 0.9f},
        {DamageTextType::格挡, Color(0.7f, 0.7f, 0.7f, 1), 0.7f},   {DamageTextType::暴击, Color(1.0f, 0.3f, 0.1f, 1), 1.2f},
        {DamageTextType::闪避, Color(0.6f, 0.9f, 1.0f, 1), 0.7f},   {DamageTextType::状态, Color(0.8f, 0.5f, 1.0f, 1), 0.7f},
        {DamageTextType::治疗, Color(0.4f, 1.0f, 0.5f, 1), 0.8f},   {DamageTextType::升级, Color(1.0f, 0.85f, 0.2f, 1), 1.0f},
        {DamageTextType::经验, Color(0.6f, 0.8f, 1.0f, 1), 0.7f},   {DamageTextType::金币, Color(1.0f, 0.8f, 0.1f, 1), 0.7f},
    };
    for (const TextKind& k : textKinds) {
        // Named by the enum's number, so the name stays plain ASCII although the enumerators are
        // not.
        std::string name = "DamageText_" + std::to_string(static_cast<int>(k.type));
        SceneObject& t = scene.CreateTemplate(name);
        auto& popup = t.AddComponent<DamagePopup>();
        popup.damageTextType = k.type;
        popup.color = k.color;
        auto& label = t.AddComponent<eng::Label>();
        // The table gives sizes as a factor of 100: 0.8 becomes a font size of 80, and 1.2 becomes
        // 120.
        label.fontSize = k.size * 100;
        label.color = k.color;
        popup.text = &label;
        // This list takes the DamagePopup component, where messagePrefeb takes the owning object.
        damagePool.damagePopupList.emplace_back(&popup);
    }
    return refs;
}
