#pragma once
// What the duel's scene files name, made findable before a scene loads: the layers and sorting
// layers, the sprites, the shadow material, the sound clips by name, and every component type.
// Safe to call more than once.
void SetUpDuelContent();
