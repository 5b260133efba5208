/*
 * Builds a framebuffer and its renderbuffers on demand and keeps them for as long as the same
 * request is repeated. Prepare releases the old objects before making new ones and records the
 * sizes only on success, so a refused request is tried afresh on the next call.
 */
#include "platform/gl/gl_render_target.h"

namespace volley::gl {

void RenderTarget::Release() {
    _framebuffer.Reset();
    _color.Reset();
    _depth.Reset();
    _width = _height = _samples = 0;
}

bool RenderTarget::Prepare(int width, int height, int samples, bool depth, GLuint restoreFramebuffer) {
    if (_framebuffer && _width == width && _height == height && _samples == samples && _hasDepth == depth) {
        return true;
    }
    Release();
    _framebuffer = FramebufferName::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.get());
    _color = RenderbufferName::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, _color.get());
    // A count of 0 asks for single-sample storage: samples 1 becomes 0, while 4 stays 4. Colour
    // and depth must use the same count or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color.get());
    if (depth) {
        _depth = RenderbufferName::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, _depth.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24,
                                         width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth.get());
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bound again before the result is looked at, so success and refusal both leave the caller's
    // framebuffer in place.
    glBindFramebuffer(GL_FRAMEBUFFER, restoreFramebuffer);
    if (!complete) {
        Release();
        return false;
    }
    _width = width;
    _height = height;
    _samples = samples;
    _hasDepth = depth;
    return true;
}

}  // namespace volley::gl
