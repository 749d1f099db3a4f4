#pragma once
// Holds the shadow material shared by every sprite and tile map prepared for shadows.
#include <memory>

#include "Scripts/Tool/Singleton.h"
#include "engine/render/Material.h"

class BarrierMgr : public Singleton<BarrierMgr> {
public:
    std::shared_ptr<eng::Material> material;  // scene setting, shared with the renderers
};
