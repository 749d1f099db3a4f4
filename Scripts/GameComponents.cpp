/*
 * Fills the component registry in one pass: the engine's own types first, then the game's. Each
 * entry ties a C++ class to a string, and a class with a registered base names that base as a
 * second template argument. A new game component needs its header included above and a line in
 * this function.
 */
#include "Scripts/GameComponents.h"

#include "Scripts/Core/BackgroundScroller.h"
#include "Scripts/Core/DamagePopup.h"
#include "Scripts/Core/DamagePopupPool.h"
#include "Scripts/Core/Hero.h"
#include "Scripts/Core/HitEffect.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/ParabolaEffect.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/PopupMessagePool.h"
#include "Scripts/Core/PopupMessageUI.h"
#include "Scripts/Core/PauseScreen.h"
#include "Scripts/Core/ProgressBar.h"
#include "Scripts/Core/StraightEffect.h"
#include "Scripts/Mgr/BarrierMgr.h"
#include "Scripts/Mgr/CameraMgr.h"
#include "Scripts/Mgr/CombatMgr.h"
#include "Scripts/Mgr/EffectMgr.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "Scripts/Mgr/PopupMgr.h"
#include "Scripts/Mgr/SoundMgr.h"
#include "Scripts/Tool/BillBoard.h"
#include "Scripts/Tool/BillBoardEntity.h"
#include "Scripts/Tool/DestroyAfter.h"
#include "Scripts/Tool/FPS.h"
#include "Scripts/Tool/SpriteShadow.h"
#include "Scripts/Tool/TilemapBoxColider.h"
#include "engine/fields/DeclareFields.h"
#include "engine/scene/EngineComponents.h"

// The strings are written out by hand, so renaming a class leaves its registered name as it was
// until the literal is changed too.
void RegisterGameComponents() {
    using eng::RegisterComponent;
    eng::RegisterEngineComponents();
    RegisterComponent<Player>("Player");
    // Entered ahead of Hero and Monster, which name it as their base.
    RegisterComponent<Entity>("Entity");
    RegisterComponent<Hero, Entity>("Hero");
    RegisterComponent<Monster, Entity>("Monster");
    // This class has pure virtual functions, so no object can be of exactly this type; the entry
    // serves as the base of the two projectiles below.
    RegisterComponent<ProjectileFlight>("ProjectileFlight");
    RegisterComponent<StraightEffect, ProjectileFlight>("StraightEffect");
    RegisterComponent<ParabolaEffect, ProjectileFlight>("ParabolaEffect");
    RegisterComponent<HitEffect>("HitEffect");
    RegisterComponent<BackgroundScroller>("BackgroundScroller");
    RegisterComponent<DamagePopup>("DamagePopup");
    RegisterComponent<DamagePopupPool>("DamagePopupPool");
    RegisterComponent<PopupMessagePool>("PopupMessagePool");
    RegisterComponent<PopupMessageUI>("PopupMessageUI");
    RegisterComponent<ProgressBar>("ProgressBar");
    RegisterComponent<PauseScreen>("PauseScreen");
    RegisterComponent<BarrierMgr>("BarrierMgr");
    RegisterComponent<CameraMgr>("CameraMgr");
    RegisterComponent<CombatMgr>("CombatMgr");
    RegisterComponent<EffectMgr>("EffectMgr");
    RegisterComponent<EntityMgr>("EntityMgr");
    RegisterComponent<PopupMgr>("PopupMgr");
    // The class is SoundManager although its header is SoundMgr.h; the string follows the class.
    RegisterComponent<SoundManager>("SoundManager");
    RegisterComponent<BillBoard>("BillBoard");
    RegisterComponent<BillBoardEntity>("BillBoardEntity");
    RegisterComponent<DestroyAfter>("DestroyAfter");
    RegisterComponent<FPS>("FPS");
    RegisterComponent<SpriteShadow>("SpriteShadow");
    RegisterComponent<TilemapBoxCollider>("TilemapBoxCollider");
}
