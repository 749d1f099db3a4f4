#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {
bool& Flag() {
    if (Engine* e = Engine::CurrentOrNull()) return e->QuitFlag();
    static bool outside = false;
    return outside;
}
}  // namespace

void Application::Quit() { Flag() = true; }
bool Application::QuitRequested() { return Flag(); }
void Application::ResetQuit() { Flag() = false; }

}  // namespace eng
