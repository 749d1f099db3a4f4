#pragma once
// Enters every component type the game's scenes use (the engine's and the game's own) in the
// type registry with their declared fields. Call once before loading a scene; safe to repeat.
void RegisterGameComponents();
