#pragma once
#include <cstdint>
#include <span>

#include "engine/core/EnumNames.h"

// The kinds of message popups.
enum class PopupType : int32_t { text = 0, info = 1, fail = 2, success = 3, reward = 4, normal = 5 };

inline constexpr eng::EnumMember<PopupType> kPopupTypeNames[] = {
    {"text", PopupType::text}, {"info", PopupType::info}, {"fail", PopupType::fail},
    {"success", PopupType::success}, {"reward", PopupType::reward}, {"normal", PopupType::normal}};
constexpr auto MembersOf(PopupType) { return std::span(kPopupTypeNames); }

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scripts/Core/ObjectPool.h"
#include "engine/core/Fresh.h"
#include "Scripts/Tool/Singleton.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class Canvas;
class SceneObject;
class Transform;
}  // namespace eng

class PopupMessageUI;

// A message text with its kind.
struct MessageAndType {
    std::string message;
    PopupType type = PopupType::text;
    MessageAndType(std::string message_, PopupType type_ = PopupType::text)
        : message(std::move(message_)), type(type_) {}
};

// Pools of message popups, one per kind (the template at index i serves the kind of value i).
class PopupMessagePool : public Singleton<PopupMessagePool> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<PopupMessagePool>& f);

    // One pool per kind, built when the manager wakes (a copy starts without).
    eng::Fresh<std::unordered_map<PopupType, std::shared_ptr<ObjectPool<eng::Ref<PopupMessageUI>>>>> pool;
    std::vector<eng::Ref<eng::SceneObject>> messagePrefeb;  // templates by kind value
    eng::Ref<eng::SceneObject> windowPrefeb;                 // held for the scene
    eng::Ref<eng::SceneObject> rewardPrefeb;                 // held for the scene
    eng::Ref<eng::Canvas> popupCanvas;                       // the canvas on the manager's object
    eng::Ref<eng::Transform> pupupMessageUIGroup;            // parent of every pooled message

    // Shows `message` with a pooled message of kind `type`; an unknown kind throws.
    static void ShowMessage(const std::string& message, PopupType type = PopupType::text);

    void Wake() override;

private:
    void Get(eng::Ref<PopupMessageUI> item);
    void Release(eng::Ref<PopupMessageUI> item);
    void MyDestroy(eng::Ref<PopupMessageUI> item);
};
