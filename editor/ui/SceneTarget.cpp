/*
 * Owns a texture and the framebuffer object that draws into it. Resize must succeed before Begin:
 * without a framebuffer the handle is 0, and binding 0 selects the default one. The GL context
 * must still be current when the destructor runs.
 */
#include "editor/ui/SceneTarget.h"

#include <GLES2/gl2.h>

#include "engine/core/Log.h"

namespace editor {

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::Release() {
    // Zero means nothing is held, so repeated calls and half-built targets are fine.
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    width_ = height_ = 0;
}

bool SceneTarget::Resize(int width, int height) {
    if (width == width_ && height == height_ && framebuffer_) return true;
    Release();
    if (width <= 0 || height <= 0) return false;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // OpenGL ES 2 samples textures whose sides are not powers of two only with clamped edges and
    // no mipmap filter, and the default minifying filter uses mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        eng::Log::Error("editor: the GPU refused the scene view's framebuffer");
        Release();
        return false;
    }
    // Recorded only on success.
    width_ = width;
    height_ = height;
    return true;
}

void SceneTarget::Begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void SceneTarget::End() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

}  // namespace editor
