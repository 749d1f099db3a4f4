#pragma once
// Quitting: a flag the game's run loop honours after the frame. Each
// engine owns its flag (a new engine starts not quitting); these calls use the current one's.
namespace eng {

class Application {
public:
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
};

}  // namespace eng
