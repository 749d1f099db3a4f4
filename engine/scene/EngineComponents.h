#pragma once
// Enters every component type of the engine in the type registry with its declared fields.
// Safe to call more than once.
namespace eng {
void RegisterEngineComponents();
}
