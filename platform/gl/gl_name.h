#pragma once
// One owned OpenGL name (a buffer, texture, vertex array, framebuffer, renderbuffer, program or shader):
// made by Create, deleted when its owner goes, moved but never copied. An empty name (0) owns nothing.
// Like every GL object, it needs the context that made it to be current when it is deleted.
#include <utility>

#include "platform/gl/gl_api.h"

namespace volley::gl {

template <typename Kind>
class GlName {
  public:
    GlName() = default;
    // Makes a new name of the kind (shaders take their stage).
    template <typename... Args>
    static GlName Create(Args... args) {
        GlName name;
        name._id = Kind::Create(args...);
        return name;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~GlName() { Reset(); }

    GLuint get() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    void Reset() {
        if (_id != 0) {
            Kind::Destroy(_id);
            _id = 0;
        }
    }

  private:
    GLuint _id = 0;
};

namespace kinds {

struct Buffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
struct Texture {
    static GLuint Create() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteTextures(1, &id); }
};
struct VertexArray {
    static GLuint Create() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct Framebuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct Renderbuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
struct Program {
    static GLuint Create() { return glCreateProgram(); }
    static void Destroy(GLuint id) { glDeleteProgram(id); }
};
struct Shader {
    static GLuint Create(GLenum stage) { return glCreateShader(stage); }
    static void Destroy(GLuint id) { glDeleteShader(id); }
};

}  // namespace kinds

using BufferName = GlName<kinds::Buffer>;
using TextureName = GlName<kinds::Texture>;
using VertexArrayName = GlName<kinds::VertexArray>;
using FramebufferName = GlName<kinds::Framebuffer>;
using RenderbufferName = GlName<kinds::Renderbuffer>;
using ProgramName = GlName<kinds::Program>;
using ShaderName = GlName<kinds::Shader>;

}  // namespace volley::gl
