#pragma once
// Holds the shadow material shared by every sprite and tile map prepared for shadows.
#include <memory>

#include "Scripts/Tool/Singleton.h"
#include "engine/render/Material.h"

namespace eng {
template <class T>
class FieldList;
}

class BarrierMgr : public Singleton<BarrierMgr> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<BarrierMgr>& f);
    std::shared_ptr<eng::Material> material;  // scene setting, shared with the renderers
};
