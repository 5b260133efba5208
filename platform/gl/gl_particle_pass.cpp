/*
 * Expands particles into camera-facing quads in the vertex shader and cuts them to soft discs in
 * the fragment shader. The constructor records one vertex array that joins a fixed six-vertex quad
 * with a per-particle buffer; Draw refills that buffer from the frame and issues the single draw.
 * The layout of eight floats is shared by the staging loop and the attribute setup, so both must
 * change together.
 */
#include "platform/gl/gl_particle_pass.h"

#include <glm/gtc/type_ptr.hpp>

namespace volley::gl {
namespace {

// Corners run from -0.5 to 0.5 and are scaled by the size in w, so size is the full width of the
// quad in world units.
constexpr const char VertexBody[] = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// d is 0 at the centre and 1 at the rim. Alpha stays full up to d = 5/6, then falls to 0 at the
// rim: d = 0.9 gives 0.6. The quad's corners, at about 1.41, clamp to 0.
constexpr const char FragmentBody[] = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner) * 2.0;
    float alpha = clamp((1.0 - d) * 6.0, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

constexpr int FloatsPerParticle = 8;

}  // namespace

ParticlePass::ParticlePass(const ProgramBinaryCache* cache)
    : _program("particle", VertexBody, FragmentBody, cache) {
    _viewProjection = _program.Uniform("uViewProjection");
    _right = _program.Uniform("uRight");
    _up = _program.Uniform("uUp");
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    _vao = VertexArrayName::Create();
    glBindVertexArray(_vao.get());
    _corners = BufferName::Create();
    glBindBuffer(GL_ARRAY_BUFFER, _corners.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    _instances = BufferName::Create();
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    glEnableVertexAttribArray(1);
    // The vertex array remembers the buffer, not its storage, so this can be set before Draw first
    // allocates any. Centre and size come from the first 16 bytes of a particle and colour from
    // the next 16, both stepping once per instance.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, FloatsPerParticle * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, FloatsPerParticle * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

void ParticlePass::Draw(const RenderFrame& frame) {
    if (frame.particles.empty() || !frame.hasCamera) {
        return;
    }
    _staging.clear();
    for (const ParticleDraw& p : frame.particles) {
        _staging.insert(_staging.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r,
                                         p.color.g, p.color.b, p.color.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    const std::size_t bytes = _staging.size() * sizeof(float);
    // Twice the need is allocated, so a slowly growing particle count does not reallocate in each
    // frame.
    if (bytes > _capacity) {
        _capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _staging.data());
    _program.Use();
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUniformMatrix4fv(_viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The view matrix's rows are the camera's axes in the world.
    glUniform3f(_right, frame.view[0][0], frame.view[1][0], frame.view[2][0]);
    glUniform3f(_up, frame.view[0][1], frame.view[1][1], frame.view[2][1]);
    glDepthMask(GL_FALSE);
    glBindVertexArray(_vao.get());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(frame.particles.size()));
    glBindVertexArray(0);
    // Depth writes must come back on: the mask also governs clearing the depth buffer, so leaving
    // it off would carry old depth into the next frame.
    glDepthMask(GL_TRUE);
}

}  // namespace volley::gl
