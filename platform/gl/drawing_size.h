#pragma once
// The size a window is drawn at, within what the GL context reports it can draw. A window that fits
// is drawn at its own size. A larger one is drawn at the largest size of its shape that fits and
// stretched onto the window; that smaller size is then the screen the camera, the widgets and the
// pointer use, so picking goes through the very pixels that were drawn. A window with more pixels than
// the largest surface the context reports is not drawn at all: its own buffers are beyond what the
// driver can hold (Mesa's llvmpipe runs out of memory on a 23,170-pixel square window and crashes on a
// 32,767 one, whatever is drawn into it).
namespace volley::gl {

// What the context reports (GL_MAX_VIEWPORT_DIMS, GL_MAX_RENDERBUFFER_SIZE, GL_MAX_TEXTURE_SIZE).
struct GlLimits {
    int maxViewportWidth = 0;
    int maxViewportHeight = 0;
    int maxRenderbufferSize = 0;
    int maxTextureSize = 0;

    // The largest side of anything drawn: a viewport, a render target or a texture.
    int maxWidth() const;
    int maxHeight() const;
};

struct DrawingSize {
    int width = 1;  // the pixels the frame is drawn in
    int height = 1;
    bool scaled = false;    // drawn smaller and stretched onto the window
    bool drawable = false;  // false: the window is too large to draw into at all
};

// The drawing size of a window of `width` x `height` pixels.
DrawingSize FitDrawing(int width, int height, const GlLimits& limits);

}  // namespace volley::gl
