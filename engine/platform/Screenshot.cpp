/*
 * Copies the current framebuffer into memory through GL, turns it into a top-down opaque image
 * and, on request, hands it to the PNG writer, so the GL context must be current and the frame
 * still in the back buffer.
 */
#include "engine/platform/Screenshot.h"

#include <GLES2/gl2.h>

#include <string>

#include "engine/core/Log.h"

namespace eng {

std::optional<PixelImage> Screenshot::Read(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    PixelImage img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    while (glGetError() != GL_NO_ERROR) {
    }  // errors of earlier drawing are not the read's
    // Rows must be packed tightly to match the size of the vector: with an alignment of 8, a row 3
    // pixels wide would take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log::Error("screenshot: cannot read the frame (GL error " + std::to_string(e) + ")");
        return std::nullopt;
    }
    img.FlipRows();  // GL reads from the bottom row up
    // Blending can leave alpha below 255 in the framebuffer, which would make the saved picture
    // see-through.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Screenshot::Save(const std::filesystem::path& file, int width, int height, std::string* why) {
    if (width <= 0 || height <= 0) {
        if (why) *why = "the window has no pixels";
        return false;
    }
    auto img = Read(width, height);
    if (!img) {
        if (why) *why = "the frame could not be read";
        return false;
    }
    if (!SavePng(file, *img, why)) return false;
    Log::Info("screenshot saved: " + file.string());
    return true;
}

}  // namespace eng
