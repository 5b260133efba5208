#pragma once
// A linked shader program from vertex and fragment bodies (without their #version line, which
// gl::ShaderPrefix adds). Compile and link errors throw GlError with the driver's log.
#include <stdexcept>
#include <string>

#include "platform/gl/gl_api.h"

namespace volley::gl {

struct GlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Program {
  public:
    Program() = default;
    Program(const std::string& name, const char* vertexBody, const char* fragmentBody);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&& other) noexcept : _id(other._id) { other._id = 0; }
    Program& operator=(Program&& other) noexcept;
    ~Program();

    GLuint id() const { return _id; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }
    void Use() const { glUseProgram(_id); }

  private:
    GLuint _id = 0;
};

}  // namespace volley::gl
