/*
 * Keeps one framebuffer with its renderbuffers and builds it anew when Prepare is asked for other
 * settings. The size and sample count are stored only once the driver accepts the framebuffer, so
 * a failed attempt leaves the target empty and the next Prepare tries again.
 */
#include "platform/gl/gl_render_target.h"

namespace volley::gl {

void RenderTarget::Release() {
    if (_framebuffer != 0) {
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_color);
        if (_depth != 0) {
            glDeleteRenderbuffers(1, &_depth);
        }
    }
    _framebuffer = _color = _depth = 0;
    _width = _height = _samples = 0;
}

bool RenderTarget::Prepare(int width, int height, int samples, bool depth, GLuint restoreFramebuffer) {
    if (_framebuffer != 0 && _width == width && _height == height && _samples == samples &&
        _hasDepth == depth) {
        return true;
    }
    Release();
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    // One sample is asked for as 0, which is plain single-sampled storage. The depth buffer below
    // uses the same expression, since attachments with different sample counts make the
    // framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    if (depth) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24,
                                         width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Comes before Release on the failure path: deleting a framebuffer that is still bound would
    // switch the binding to 0.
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
