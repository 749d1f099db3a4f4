#pragma once
// The scene view's picture: a colour texture the game's renderer draws into (through a
// framebuffer object), shown by the interface as an image. Needs the GL context current.
#include <cstdint>

namespace editor {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Makes (or remakes) the texture at this size in pixels; false when the GPU refused it.
    bool Resize(int width, int height);
    // Drawing goes into the texture until End, which returns to the window's framebuffer.
    void Begin() const;
    void End() const;

    uint32_t Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Release();
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace editor
