/*
 * Compiles a vertex and a fragment body, links them and owns the resulting program id.
 * Construction stops at the first step that fails and deletes the GL objects made until then
 * before GlError leaves. An id of 0 means that nothing is owned; the move operations and the
 * destructor rely on it.
 */
#include "platform/gl/gl_program.h"

#include <vector>

namespace volley::gl {
namespace {

GLuint Compile(const std::string& name, GLenum stage, const char* body) {
    const GLuint shader = glCreateShader(stage);
    // The driver joins both strings in this order, so the prefix with its #version line comes
    // before the body.
    const char* sources[2] = {ShaderPrefix(), body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so that log.data() is a terminated string even when the driver
        // reports no log.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw GlError(name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                      " shader does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

Program::Program(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexBody);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    } catch (...) {
        // The vertex shader is a bare id that no destructor frees.
        glDeleteShader(vertex);
        throw;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vertex);
    glAttachShader(_id, fragment);
    glLinkProgram(_id);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(_id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(_id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        // A constructor that throws gets no destructor call, so the program is deleted by hand.
        glDeleteProgram(_id);
        _id = 0;
        throw GlError(name + " program does not link: " + log.data());
    }
}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        if (_id != 0) {
            glDeleteProgram(_id);
        }
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

Program::~Program() {
    if (_id != 0) {
        glDeleteProgram(_id);
    }
}

}  // namespace volley::gl
