/*
 * Gathers OpenGL errors and logs distinct ones under the name of the pass they followed. With
 * desktop debug output, the driver hands its text to OnMessage, which holds it in _pending until
 * Collect takes it; otherwise Collect names the codes it reads from glGetError. Collect blames the
 * pass it is given for everything since the previous call, so it belongs directly after that pass.
 */
#include "platform/gl/gl_error_check.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace volley::gl {
namespace {

// A driver that keeps failing would otherwise fill the memory with one message a frame.
constexpr std::size_t MaxErrorsKept = 64;

#if !defined(__EMSCRIPTEN__)
constexpr GLenum ContextLost = 0x0507;  // GL_CONTEXT_LOST of robust contexts
#endif
constexpr GLenum ContextLostWebGl = 0x9242;

// Checked before glGetError is read in a loop, because a lost context may never report
// GL_NO_ERROR.
bool ContextIsLost() {
#if defined(__EMSCRIPTEN__)
    return emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context()) != EM_FALSE;
#else
    return false;
#endif
}

std::string CodeText(GLenum code) {
    switch (code) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default: {
            char text[16];
            std::snprintf(text, sizeof(text), "0x%04x", code);
            return text;
        }
    }
}

}  // namespace

GlErrorCheck::GlErrorCheck() {
    if constexpr (!Enabled) {
        return;
    }
#if !defined(__EMSCRIPTEN__)
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        // Synchronous: the message arrives inside the failing call, so it belongs to the pass that made it.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(&GlErrorCheck::OnMessage, this);
        // The order matters: all messages are switched off first, then errors alone are switched
        // back on.
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
        glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
        _debugOutput = true;
    }
#endif
    // Whatever came before the renderer (the window's set-up) is not its own.
    while (!ContextIsLost() && glGetError() != GL_NO_ERROR) {
    }
    // The callback is already installed by now, so messages that arrived during set-up are dropped
    // too.
    _pending.clear();
}

GlErrorCheck::~GlErrorCheck() {
#if !defined(__EMSCRIPTEN__)
    if (_debugOutput) {
        // The driver holds a pointer to this object, so the callback must go before the object
        // does.
        glDebugMessageCallback(nullptr, nullptr);
        glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDisable(GL_DEBUG_OUTPUT);
    }
#endif
}

#if !defined(__EMSCRIPTEN__)
void GLAPIENTRY GlErrorCheck::OnMessage(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum /*severity*/,
                                        GLsizei length, const GLchar* message, const void* self) {
    if (type != GL_DEBUG_TYPE_ERROR) {
        return;
    }
    auto* check = const_cast<GlErrorCheck*>(static_cast<const GlErrorCheck*>(self));
    // A negative length means the text ends with a null character. The text is copied because the
    // driver's buffer is only valid during the call.
    check->_pending.emplace_back(
        message, length >= 0 ? static_cast<std::size_t>(length) : std::char_traits<char>::length(message));
}
#endif

void GlErrorCheck::Collect(const char* pass) {
    if (ContextIsLost()) {
        _pending.clear();
        return;
    }
    std::vector<std::string> found;
    // Swapping empties _pending, so the next pass starts with no messages from this one.
    found.swap(_pending);
    for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError()) {
#if !defined(__EMSCRIPTEN__)
        // Returning here also discards what was found so far, as errors around a lost context say
        // nothing about the pass.
        if (code == ContextLost) {
            return;
        }
#endif
        if (code == ContextLostWebGl) {
            return;
        }
        // The debug output has already said it in the driver's words.
        if (!_debugOutput) {
            found.push_back(CodeText(code));
        }
    }
    for (const std::string& message : found) {
        std::string error = std::string(pass) + ": " + message;
        // The pass name is part of the comparison, so the same message after another pass is
        // reported again. Once the list is full, new errors are neither logged nor kept.
        if (std::find(_errors.begin(), _errors.end(), error) != _errors.end() ||
            _errors.size() >= MaxErrorsKept) {
            continue;
        }
        Debug::LogError("GL error after the " + error);
        _errors.push_back(std::move(error));
    }
}

}  // namespace volley::gl
