#pragma once
#include <cstdint>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace eng {
template <class T>
class FieldList;
}

// How a billboard turns towards the camera.
enum class BillBoardType : int32_t { LookAt = 0, Horizontal = 1, VerticalBill = 2 };
inline constexpr eng::EnumMember<BillBoardType> kBillBoardTypeNames[] = {
    {"LookAt", BillBoardType::LookAt}, {"Horizontal", BillBoardType::Horizontal}, {"VerticalBill", BillBoardType::VerticalBill}};
constexpr auto MembersOf(BillBoardType) { return std::span(kBillBoardTypeNames); }

// Turns its object to face the way the camera (CameraMgr's object) faces, every time the object
// is about to be drawn. The object needs a renderer of its own.
class BillBoard : public eng::Behaviour<BillBoard> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<BillBoard>& f);
    BillBoardType _mode = BillBoardType::LookAt;

    void BeforeRender() override;

    // Looks along the camera's forward with its up as the hint, then lies flat (Horizontal)
    // or stands upright (VerticalBill) keeping yaw and roll.
    static void FaceCamera(eng::Transform& transform, BillBoardType mode);
};
