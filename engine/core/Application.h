#pragma once
// Quitting: a flag the platform loop (and the headless runner) honours after the frame.
namespace eng {

class Application {
public:
    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

}  // namespace eng
