#pragma once
// A linked shader program from vertex and fragment bodies (without their #version line, which
// gl::ShaderPrefix adds). Compile and link errors throw GlError with the driver's log. With a cache,
// the program is taken from its stored binary when there is a good one, and stored once linked.
#include <stdexcept>
#include <string>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_name.h"
#include "platform/gl/program_binary_cache.h"

namespace volley::gl {

struct GlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Program {
  public:
    Program() = default;
    Program(const std::string& name, const char* vertexBody, const char* fragmentBody,
            const ProgramBinaryCache* cache = nullptr);

    GLuint id() const { return _id.get(); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_id.get(), name); }
    void Use() const { glUseProgram(_id.get()); }

  private:
    ProgramName _id;
};

}  // namespace volley::gl
