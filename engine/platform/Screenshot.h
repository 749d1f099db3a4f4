#pragma once
// Screenshots: the frame just drawn (the back buffer, before the swap) saved as a PNG. Works
// the same in a visible window and in an offscreen one.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/images/ImageFile.h"

namespace eng {

class Screenshot {
public:
    // The pixels of the current framebuffer, `width` x `height` from the bottom-left corner,
    // as an image with its rows from the top down. Empty when the size is not positive or
    // the read fails (one log line).
    static std::optional<PixelImage> Read(int width, int height);
    // Reads the framebuffer and writes it to `file`; false with the reason in `why` on failure.
    static bool Save(const std::filesystem::path& file, int width, int height, std::string* why = nullptr);
};

// A screenshot due at a time: Due() turns true at the first frame whose real time reaches it.
struct ScreenshotRequest {
    std::filesystem::path file;
    float at = 0;  // unscaled seconds since start
    bool taken = false;

    bool Due(float realTime) const { return !taken && realTime + 1e-6f >= at; }
};

}  // namespace eng
