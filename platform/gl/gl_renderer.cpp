#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>

namespace volley::gl {

GlRenderer::GlRenderer(const std::string& fontPath) : _atlas(fontPath), _overlay(_atlas) {}

GlRenderer::~GlRenderer() {
    ReleaseTarget();
}

void GlRenderer::ReleaseTarget() {
    if (_framebuffer != 0) {
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_colorBuffer);
        glDeleteRenderbuffers(1, &_depthBuffer);
    }
    _framebuffer = _colorBuffer = _depthBuffer = 0;
    _targetWidth = _targetHeight = _targetSamples = 0;
}

// A multisampled framebuffer of the frame's size, made again when the size or the sample count changes
// (a resized window, another quality level).
void GlRenderer::PrepareTarget(const RenderFrame& frame, GLint outputFramebuffer) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::clamp(frame.msaaSamples, 1, std::max(1, static_cast<int>(maxSamples)));
    if (samples <= 1) {
        ReleaseTarget();
        return;
    }
    if (_framebuffer != 0 && _targetWidth == frame.viewportWidth && _targetHeight == frame.viewportHeight &&
        _targetSamples == samples) {
        return;
    }
    ReleaseTarget();
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, frame.viewportWidth,
                                     frame.viewportHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glGenRenderbuffers(1, &_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, frame.viewportWidth,
                                     frame.viewportHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outputFramebuffer));
    if (!complete) {
        ReleaseTarget();  // draw without multisampling rather than not at all
        return;
    }
    _targetWidth = frame.viewportWidth;
    _targetHeight = frame.viewportHeight;
    _targetSamples = samples;
}

void GlRenderer::Draw(const RenderFrame& frame) {
    GLint output = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &output);
    PrepareTarget(frame, output);
    if (_framebuffer != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    }
    glViewport(0, 0, frame.viewportWidth, frame.viewportHeight);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClearDepthf(1.0f);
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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    _meshes.Draw(frame);
    glDisable(GL_CULL_FACE);
    _particles.Draw(frame);
    _overlay.Draw(frame);
    _drawCalls = _meshes.drawCalls() + (frame.hasCamera && !frame.particles.empty() ? 1 : 0) +
                 (frame.lines.empty() && frame.labels.empty() && frame.widgets.empty() ? 0 : 1);

    if (_framebuffer != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(output));
        glBlitFramebuffer(0, 0, frame.viewportWidth, frame.viewportHeight, 0, 0, frame.viewportWidth,
                          frame.viewportHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
    }
    if (_capture) {
        _captured = ReadPixels(frame.viewportWidth, frame.viewportHeight);
    }
}

Image GlRenderer::ReadPixels(int width, int height) const {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // OpenGL's rows start at the bottom; image files' at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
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
