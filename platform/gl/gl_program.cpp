/*
 * Turns two shader bodies into one usable program by the cheaper of two roads. With an enabled
 * cache the constructor hashes the sources into a key and tries the stored binary first; on a hit
 * no shader is compiled. Otherwise both stages are compiled, attached and linked, and the result
 * is offered to the cache. The member _id is set last on either road, so a throw leaves no
 * half-built Program behind.
 */
#include "platform/gl/gl_program.h"

#include <vector>

namespace volley::gl {
namespace {

ShaderName Compile(const std::string& name, GLenum stage, const char* body) {
    ShaderName shader = ShaderName::Create(stage);
    const char* sources[2] = {ShaderPrefix(), body};
    glShaderSource(shader.get(), 2, sources, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte is kept, so a reported length of 0 still gives a valid, empty C
        // string for the message.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        throw GlError(name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                      " shader does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

Program::Program(const std::string& name, const char* vertexBody, const char* fragmentBody,
                 const ProgramBinaryCache* cache) {
    const bool cached = cache != nullptr && cache->enabled();
    const std::uint64_t key = cached ? cache->KeyOf(vertexBody, fragmentBody) : 0;
    if (cached) {
        ProgramName stored = ProgramName::Create();
        if (cache->Load(stored.get(), name, key)) {
            _id = std::move(stored);
            return;
        }
    }
    // The shaders are deleted once linked (or on a throw): the program keeps what it needs.
    const ShaderName vertex = Compile(name, GL_VERTEX_SHADER, vertexBody);
    const ShaderName fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    ProgramName program = ProgramName::Create();
    glAttachShader(program.get(), vertex.get());
    glAttachShader(program.get(), fragment.get());
    // The hint counts only for links made after it, so it must come before glLinkProgram to affect
    // the binary that Store asks for.
    if (cached) {
        cache->MarkRetrievable(program.get());
    }
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        throw GlError(name + " program does not link: " + log.data());
    }
    if (cached) {
        cache->Store(program.get(), name, key);
    }
    _id = std::move(program);
}

}  // namespace volley::gl
