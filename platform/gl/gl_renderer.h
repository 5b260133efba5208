#pragma once
// The OpenGL renderer: a render back end on the common subset of OpenGL 3.3 core and OpenGL ES 3.0
// (WebGL 2), so the desktop and the web share it. It draws a frame into the framebuffer that is bound
// when Draw is called (the window's), in this order: clear, meshes (instanced, lit, depth-tested),
// particles, then the overlay of lines, world labels and widgets. The 3D part goes through a framebuffer
// of its own when the frame asks for multisampling or a render scale below 1 (the quality level's
// pipeline settings): drawn there at the scaled size, resolved and stretched onto the output; the
// overlay is always drawn at the output's full resolution, so text stays sharp.
//
// The output is never larger than the context can draw (drawing_size.h): a window beyond that is drawn
// at the largest size of its shape that fits, into a framebuffer of its own stretched onto the window,
// and a window too large for that draws nothing (said once as a warning, until it is drawable again).
// Debug builds check for GL errors after each pass (gl_error_check.h).
//
// Contract: a context of either kind is current on the calling thread for the renderer's whole life,
// from construction to destruction; the caller makes it, presents the frames and owns the window. The
// renderer knows no window system. Construction throws gl::GlError (shaders) or gl::FontError (a
// missing font) with a message for the player.
#include <memory>
#include <string>

#include "platform/gl/drawing_size.h"
#include "platform/gl/gl_error_check.h"
#include "platform/gl/gl_mesh_pass.h"
#include "platform/gl/gl_overlay_pass.h"
#include "platform/gl/gl_particle_pass.h"
#include "platform/gl/gl_render_target.h"
#include "platform/gl/glyph_atlas.h"
#include "platform/gl/image.h"
#include "platform/gl/program_binary_cache.h"
#include "platform/render/render_backend.h"

namespace volley::gl {

class GlRenderer : public RenderBackend {
  public:
    // With a program cache folder, the shader programs are kept there as the driver's binaries (see
    // program_binary_cache.h) and later starts take them from it.
    explicit GlRenderer(const std::string& fontPath = DefaultFontPath,
                        const std::string& programCacheFolder = "");
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer() override;

    void Draw(const RenderFrame& frame) override;

    // The window's framebuffer size in pixels, and the size its frames are to be drawn at (the screen
    // size to use). Until it is set, the output is the frame's viewport.
    DrawingSize SetOutputSize(int width, int height);
    // False while the window is too large to be drawn into (its buffers must not be touched then).
    bool drawsOutput() const { return _fit.drawable; }
    const GlLimits& limits() const { return _limits; }
    // The GL errors found so far (debug builds), "pass: message".
    const std::vector<std::string>& glErrors() const { return _check.errors(); }

    // With capture on, every Draw keeps a copy of the finished picture (for screenshots of the last
    // frame); reading the picture back costs a copy of the framebuffer per frame.
    void SetCapture(bool capture) { _capture = capture; }
    const Image& captured() const { return _captured; }
    // Reads the picture drawn so far from the bound framebuffer.
    Image ReadPixels(int width, int height) const;

    // Draw calls of the last frame's meshes: one per batch.
    int meshDrawCalls() const { return _meshes.drawCalls(); }
    // Draw calls of the last frame in all: the meshes', one for the particles, one for the overlay.
    int drawCalls() const { return _drawCalls; }
    const OverlayPass& overlay() const { return _overlay; }

  private:
    void DrawScene(const RenderFrame& frame, int width, int height);
    void DrawFrame(const RenderFrame& frame, GLuint output, int width, int height);

    GlErrorCheck _check;  // first: it sees the passes' set-up and outlives their clean-up
    GlLimits _limits;
    int _outputWidth = 0, _outputHeight = 0;  // 0: the frame's viewport
    DrawingSize _fit;
    bool _saidUndrawable = false;
    GlyphAtlas _atlas;
    ProgramBinaryCache _programCache;  // before the passes, which build their programs through it
    MeshPass _meshes;
    ParticlePass _particles;
    OverlayPass _overlay;
    RenderTarget _scene;    // the 3D part, multisampled and/or scaled
    RenderTarget _resolve;  // a multisampled and scaled scene resolved before it is stretched
    RenderTarget _stretch;  // the whole frame of a window larger than the context draws
    bool _capture = false;
    int _drawCalls = 0;
    Image _captured;
};

}  // namespace volley::gl
