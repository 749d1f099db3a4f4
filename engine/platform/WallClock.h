#pragma once
// The wall clock's seconds between the frames of a window's loop (the game's and the editor's).
#include <chrono>

namespace eng {

class WallClock {
public:
    // Seconds since the last lap, or since the clock was made.
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return elapsed;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace eng
