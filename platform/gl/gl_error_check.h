#pragma once
// Debug builds look for GL errors after each pass of a frame, so that a wrong call is found at the pass
// that made it rather than as a wrong picture. Where the context has the debug-output extension
// (KHR_debug, desktop) the driver's own message is kept; otherwise (WebGL 2) glGetError's code. Nothing
// is checked while the browser's context is lost: every call fails then, and the page restores it.
// Release builds check nothing and cost nothing. Each error is logged once as an error, with its pass.
// Needs a current context for its whole life.
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"

namespace volley::gl {

class GlErrorCheck {
  public:
#if defined(NDEBUG)
    static constexpr bool Enabled = false;
#else
    static constexpr bool Enabled = true;
#endif

    GlErrorCheck();
    GlErrorCheck(const GlErrorCheck&) = delete;
    GlErrorCheck& operator=(const GlErrorCheck&) = delete;
    ~GlErrorCheck();

    // Takes the errors raised since the last check as those of `pass`.
    void After(const char* pass) {
        if constexpr (Enabled) {
            Collect(pass);
        }
    }
    // "pass: message" for every error found so far.
    const std::vector<std::string>& errors() const {
        return _errors;
    }
    bool debugOutput() const {
        return _debugOutput;
    }

  private:
    void Collect(const char* pass);
#if !defined(__EMSCRIPTEN__)
    static void GLAPIENTRY OnMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                     const GLchar* message, const void* self);
#endif

    bool _debugOutput = false;
    std::vector<std::string> _pending;  // the debug output's messages since the last check
    std::vector<std::string> _errors;
};

}  // namespace volley::gl
