/*
 * Registers the engine's built-in component types, each under a text name that repeats its class
 * name. The names are plain strings, so renaming a class does not change the name it is registered
 * under. The headers above are needed because each call instantiates a template with the
 * component's type.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/fields/DeclareFields.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GroupAlpha.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace eng {

void RegisterEngineComponents() {
    RegisterComponent<Renderer>("Renderer");
    // A second type argument gives the broader component type this one belongs to, here Renderer.
    // In this list such a type is itself registered before the ones that refer to it.
    RegisterComponent<SpriteRenderer, Renderer>("SpriteRenderer");
    RegisterComponent<TilemapRenderer, Renderer>("TilemapRenderer");
    RegisterComponent<Tilemap>("Tilemap");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AnimationController>("AnimationController");
    RegisterComponent<ParticleEffect>("ParticleEffect");
    RegisterComponent<Collider>("Collider");
    RegisterComponent<BoxCollider, Collider>("BoxCollider");
    RegisterComponent<Collider2D>("Collider2D");
    RegisterComponent<BoxCollider2D, Collider2D>("BoxCollider2D");
    RegisterComponent<CircleCollider2D, Collider2D>("CircleCollider2D");
    RegisterComponent<Button>("Button");
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<GroupAlpha>("GroupAlpha");
    RegisterComponent<Image>("Image");
    RegisterComponent<Label>("Label");
    RegisterComponent<UiRect>("UiRect");
}

}  // namespace eng
