/*
 * Takes a frame from scene to finished picture through up to three off-screen targets. Draw picks
 * the size and the target for the whole frame, DrawFrame picks the target for the 3D part and adds
 * the overlay, and DrawScene issues the mesh and particle passes into whatever is bound. Each step
 * that goes off-screen blits its result one level outwards and binds the outer framebuffer again,
 * which the next step relies on. When the scene's own targets are refused, the scene is drawn
 * straight into the output instead.
 */
#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace volley::gl {

namespace {

GlLimits QueryLimits() {
    GLint viewport[2] = {0, 0};
    GlLimits limits;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limits.maxRenderbufferSize);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxTextureSize);
    limits.maxViewportWidth = viewport[0];
    limits.maxViewportHeight = viewport[1];
    return limits;
}

}  // namespace

GlRenderer::GlRenderer(const std::string& fontPath, const std::string& programCacheFolder)
    : _limits(QueryLimits()),
      _atlas(fontPath),
      _programCache(programCacheFolder),
      _meshes(&_programCache),
      _particles(&_programCache),
      _overlay(_atlas, &_programCache) {
    // Gathers the GL errors raised while the members above were set up, so they are not blamed on
    // the first frame's mesh pass.
    _check.After("set-up");
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::DrawScene(const RenderFrame& frame, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClearDepthf(1.0f);
    // glClear obeys the depth mask: with depth writes left off by earlier drawing, the old depths
    // would survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in the world's right-handed frame. The game's
    // camera frame is left-handed, so its view matrix mirrors (negative determinant) and turns that
    // winding clockwise on the screen: the front faces follow the view's handedness.
    glFrontFace(glm::determinant(glm::mat3(frame.view)) < 0.0f ? GL_CW : GL_CCW);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending does not thin the target's alpha. Source alpha
    // 0.5 over an opaque pixel gives 0.5 + 1.0 * 0.5 = 1.0; with GL_SRC_ALPHA for both it would be
    // 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _meshes.Draw(frame);
    _check.After("mesh pass");
    glDisable(GL_CULL_FACE);
    _particles.Draw(frame);
    _check.After("particle pass");
}

// A width of zero or less makes Draw go back to the frame's viewport, which it then fits anew on
// each call.
DrawingSize GlRenderer::SetOutputSize(int width, int height) {
    _outputWidth = width;
    _outputHeight = height;
    _fit = FitDrawing(width, height, _limits);
    return _fit;
}

void GlRenderer::Draw(const RenderFrame& frame) {
    const int outputWidth = _outputWidth > 0 ? _outputWidth : frame.viewportWidth;
    const int outputHeight = _outputHeight > 0 ? _outputHeight : frame.viewportHeight;
    if (_outputWidth <= 0) {
        _fit = FitDrawing(outputWidth, outputHeight, _limits);
    }
    if (!_fit.drawable) {
        if (!_saidUndrawable) {
            Debug::LogWarning("The window is too large to draw (" + std::to_string(outputWidth) + " x " +
                              std::to_string(outputHeight) + " pixels; this display draws at most " +
                              std::to_string(_limits.maxWidth()) + " x " +
                              std::to_string(_limits.maxHeight()) +
                              "): nothing is drawn until it is smaller.");
            _saidUndrawable = true;
        }
        _drawCalls = 0;
        return;
    }
    // The framebuffer bound on entry counts as the window. It is read before any target is
    // prepared, since Prepare changes the binding and needs to know what to put back.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const auto window = static_cast<GLuint>(bound);
    if (!_fit.scaled) {
        // A window that fits again gives back the memory of the large intermediate picture at
        // once.
        _stretch.Release();
        DrawFrame(frame, window, _fit.width, _fit.height);
        _saidUndrawable = false;
        return;
    }
    // One sample is enough, as DrawFrame does its own multisampling. Depth is needed because
    // DrawFrame may draw the scene straight into this target.
    if (!_stretch.Prepare(_fit.width, _fit.height, 1, true, window)) {
        _check.After("stretched frame's framebuffer");
        if (!_saidUndrawable) {
            Debug::LogWarning("The window is too large to draw (the driver refuses a framebuffer of " +
                              std::to_string(_fit.width) + " x " + std::to_string(_fit.height) +
                              " pixels): nothing is drawn until it is smaller.");
            _saidUndrawable = true;
        }
        _drawCalls = 0;
        return;
    }
    DrawFrame(frame, _stretch.framebuffer(), _fit.width, _fit.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _stretch.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window);
    // Only colour is copied: the picture is finished, and GL does not allow GL_LINEAR in a blit
    // that includes depth.
    glBlitFramebuffer(0, 0, _fit.width, _fit.height, 0, 0, outputWidth, outputHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    _check.After("stretch onto the window");
    _saidUndrawable = false;
}

void GlRenderer::DrawFrame(const RenderFrame& frame, GLuint output, int width, int height) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is held between 1 and what the driver offers: 8 samples on a driver with a
    // maximum of 4 become 4, and 0 becomes 1.
    const int samples = std::clamp(frame.msaaSamples, 1, std::max(1, static_cast<int>(maxSamples)));
    const float scale = std::clamp(frame.renderScale, 0.25f, 1.0f);
    // A 1280 x 720 output at scale 0.5 gives a 640 x 360 scene. The lower bound of 1 matters for
    // tiny outputs: 1 pixel at 0.25 would round to 0.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = sceneWidth != width || sceneHeight != height;

    // Prepare runs only when there is something to gain: one sample at full scale goes straight to
    // the output.
    bool offscreen =
        (samples > 1 || scaled) && _scene.Prepare(sceneWidth, sceneHeight, samples, true, output);
    if (offscreen && samples > 1 && scaled) {
        // A multisampled picture cannot be stretched in one blit: resolve it at its own size first.
        offscreen = _resolve.Prepare(sceneWidth, sceneHeight, 1, false, output);
    }
    // Reached when no target is needed and also when the driver refuses one. The scene then loses
    // its multisampling and scaling but is still drawn, at full size.
    if (!offscreen) {
        _scene.Release();
        _resolve.Release();
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        DrawScene(frame, width, height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, _scene.framebuffer());
        DrawScene(frame, sceneWidth, sceneHeight);
        GLuint source = _scene.framebuffer();
        if (samples > 1 && scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve.framebuffer());
            glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = _resolve.framebuffer();
        }
        // Without scaling, this blit is itself the multisample resolve, between rectangles of
        // equal size. With scaling, the source has a single sample by now and is stretched with a
        // linear filter.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        // DrawScene left the viewport at the scene's size; without this the overlay would be
        // squeezed into a corner of a scaled frame.
        glViewport(0, 0, width, height);
        _check.After("scene's resolve");
    }
    glEnable(GL_BLEND);
    _overlay.Draw(frame);
    _check.After("overlay pass");
    // Worked out from the frame's contents: 3 mesh batches, particles seen by a camera and one
    // label give 3 + 1 + 1 = 5.
    _drawCalls = _meshes.drawCalls() + (frame.hasCamera && !frame.particles.empty() ? 1 : 0) +
                 (frame.lines.empty() && frame.labels.empty() && frame.widgets.empty() ? 0 : 1);

    // Read after the overlay while the output is still bound, so the capture holds the text too.
    // For a stretched frame it has the fitted size, not the window's.
    if (_capture) {
        _captured = ReadPixels(width, height);
        _check.After("capture");
    }
}

Image GlRenderer::ReadPixels(int width, int height) const {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows must be packed without padding to match the buffer: at an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // OpenGL's rows start at the bottom; image files' at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The window keeps no alpha of its own: a screenshot is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

}  // namespace volley::gl
