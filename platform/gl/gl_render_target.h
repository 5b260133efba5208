#pragma once
// An off-screen framebuffer: a colour and optionally a depth renderbuffer of one size and sample count.
// Made again only when the size or the sample count changes (a resized window, another quality level).
// Needs a current context for its whole life.
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_name.h"

namespace volley::gl {

class RenderTarget {
  public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // False when the driver refuses the framebuffer (the caller draws without it). Leaves
    // `restoreFramebuffer` bound.
    bool Prepare(int width, int height, int samples, bool depth, GLuint restoreFramebuffer);
    void Release();

    GLuint framebuffer() const { return _framebuffer.get(); }
    int width() const { return _width; }
    int height() const { return _height; }

  private:
    FramebufferName _framebuffer;
    RenderbufferName _color, _depth;
    int _width = 0, _height = 0, _samples = 0;
    bool _hasDepth = false;
};

}  // namespace volley::gl
