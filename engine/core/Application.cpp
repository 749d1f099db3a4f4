/*
 * All three calls reach one bool through the current engine, looked up afresh on each call.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {
bool& Flag() { return EnginePart<&Engine::QuitFlag>("the quit request"); }
}  // namespace

void Application::Quit() { Flag() = true; }
bool Application::QuitRequested() { return Flag(); }
void Application::ResetQuit() { Flag() = false; }

}  // namespace eng
