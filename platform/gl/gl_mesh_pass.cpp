/*
 * Uploads the registry's meshes once, then turns a frame's batches into instanced draws. The
 * constructor records the vertex layouts in vertex arrays; Draw copies the frame's instances into
 * one shared buffer, sets the uniforms of both programs, and walks the batches a second time to
 * draw them. The two walks must agree on batch order, because the second finds its data only by
 * counting the instances before it. Sphere batches go through a six-vertex quad and their own
 * program, other meshes through indexed triangles.
 */
#include "platform/gl/gl_mesh_pass.h"

#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/gl_lighting.h"
#include "platform/gl/shader_sources.h"

namespace volley::gl {

MeshPass::MeshPass(const ProgramBinaryCache* cache)
    : _program("mesh", shaders::MeshVertex, shaders::MeshFragment, cache),
      _sphereProgram("sphere", shaders::SphereVertex, shaders::SphereFragment, cache) {
    // Locations are looked up once here, so Draw does no lookup by name. A location belongs to its
    // program, which is why two sets are kept even where the names match.
    _sphereViewProjection = _sphereProgram.Uniform("uViewProjection");
    _sphereRight = _sphereProgram.Uniform("uRight");
    _sphereUp = _sphereProgram.Uniform("uUp");
    _sphereEye = _sphereProgram.Uniform("uEye");
    _sphereLight = _sphereProgram.Uniform("uLightDirection");
    _sphereAmbient = _sphereProgram.Uniform("uAmbient");
    _sphereDiffuse = _sphereProgram.Uniform("uDiffuse");
    _viewProjection = _program.Uniform("uViewProjection");
    _lightDirection = _program.Uniform("uLightDirection");
    _ambient = _program.Uniform("uAmbient");
    _diffuse = _program.Uniform("uDiffuse");
    _instances = BufferName::Create();
    // Mesh ids serve directly as indices into _meshes, so the registry must have a mesh for each
    // value from 0 up to Count.
    for (int i = 0; i < MeshId::Count; ++i) {
        const Mesh& mesh = MeshRegistry::Get(MeshId{static_cast<MeshId::Value>(i)});
        MeshBuffers& buffers = _meshes[static_cast<std::size_t>(i)];
        std::vector<float> interleaved;
        interleaved.reserve(mesh.vertices.size() * 6);
        // Position and normal are interleaved as six floats, 24 bytes a vertex. Normals are read
        // with the vertex's index, so a mesh needs at least as many normals as vertices.
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            const Vector3& p = mesh.vertices[v];
            const Vector3& n = mesh.normals[v];
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        // Indices are narrowed to 16 bits to match GL_UNSIGNED_SHORT in Draw, so a mesh can refer
        // only to vertices 0 to 65535.
        std::vector<GLushort> indices(mesh.triangles.begin(), mesh.triangles.end());
        buffers.indexCount = static_cast<GLsizei>(indices.size());
        buffers.vao = VertexArrayName::Create();
        glBindVertexArray(buffers.vao.get());
        buffers.vertices = BufferName::Create();
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The call stores whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so
        // attributes 0 and 1 stay on this mesh's vertices after the instance buffer is bound
        // below.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        buffers.indices = BufferName::Create();
        // The element buffer binding is part of the vertex array's state, so it must be made while
        // this mesh's array is bound. Draw then only has to bind the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        // The per-instance attributes read the shared instance buffer; each draw points them at its batch.
        glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
        // Attributes 2 to 5 are the columns of the world matrix and 6 is the colour. A divisor of
        // 1 steps them once per instance instead of once per vertex.
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    // Two triangles spanning -1 to 1 on both axes. The quad has no index buffer, so its indexCount
    // stays 0 and Draw uses the six vertices directly.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    _sphereQuad.vao = VertexArrayName::Create();
    glBindVertexArray(_sphereQuad.vao.get());
    _sphereQuad.vertices = BufferName::Create();
    glBindBuffer(GL_ARRAY_BUFFER, _sphereQuad.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    for (GLuint a = 2; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

void MeshPass::Draw(const RenderFrame& frame) {
    // Reset before the early return, so that a frame with nothing to draw reports 0 rather than
    // the previous frame's count.
    _drawCalls = 0;
    const std::size_t total = frame.InstanceCount();
    if (total == 0 || !frame.hasCamera) {
        return;
    }
    // All batches go into one buffer, each at its offset: a frame's instances are already laid out as
    // the shaders read them (a world matrix and a colour), so they are handed over as they are.
    static_assert(sizeof(MeshInstance) == sizeof(InstanceData) && offsetof(MeshInstance, color) == 64 &&
                  sizeof(Color) == 4 * sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    const std::size_t bytes = total * sizeof(InstanceData);
    // An instance takes 80 bytes, 64 for the matrix and 16 for the colour. If 100 instances need
    // 8000 bytes, 16000 are allocated, and later frames of up to 200 reuse the storage.
    // Reallocating drops the old contents, but the whole frame is written again below.
    if (bytes > _instanceCapacity) {
        _instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    std::size_t at = 0;
    for (const InstanceBatch& batch : frame.batches) {
        const std::size_t batchBytes = batch.instances.size() * sizeof(MeshInstance);
        if (batchBytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(batchBytes),
                            batch.instances.data());
            at += batchBytes;
        }
    }

    _program.Use();
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUniformMatrix4fv(_viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vector3 light = LightDirection();
    glUniform3f(_lightDirection, light.x, light.y, light.z);
    glUniform1f(_ambient, Ambient);
    glUniform1f(_diffuse, Diffuse);
    _sphereProgram.Use();
    glUniformMatrix4fv(_sphereViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The view matrix's rows are the camera's right and up in the world.
    glUniform3f(_sphereRight, frame.view[0][0], frame.view[1][0], frame.view[2][0]);
    // glm indexes a matrix as [column][row], so holding the second index at 1 reads along the up
    // row.
    glUniform3f(_sphereUp, frame.view[0][1], frame.view[1][1], frame.view[2][1]);
    glUniform3f(_sphereEye, frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z);
    glUniform3f(_sphereLight, light.x, light.y, light.z);
    glUniform1f(_sphereAmbient, Ambient);
    glUniform1f(_sphereDiffuse, Diffuse);

    // Counted in instances, not bytes. With batches of 3, 0 and 5 instances, the last one starts
    // at instance 3, byte 240; the empty one added nothing to the upload either.
    std::size_t offset = 0;
    for (const InstanceBatch& batch : frame.batches) {
        const std::size_t count = batch.instances.size();
        if (count == 0) {
            continue;
        }
        const bool sphere = batch.mesh == MeshId{MeshId::Sphere};
        const MeshBuffers& buffers =
            sphere ? _sphereQuad : _meshes[static_cast<std::size_t>(batch.mesh.value)];
        (sphere ? _sphereProgram : _program).Use();
        glBindVertexArray(buffers.vao.get());
        const std::size_t base = offset * sizeof(InstanceData);
        // These draw calls take no first instance, so the attributes are pointed at the batch
        // instead. The pointers read the buffer bound at the top of Draw, since binding a vertex
        // array leaves GL_ARRAY_BUFFER alone; binding another buffer in between would break them.
        // From base 240 the columns start at 240, 256, 272 and 288, and the colour at 304.
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
        }
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
        if (sphere) {
            // The quad faces the camera whatever the view's handedness: no face to cull.
            glDisable(GL_CULL_FACE);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
            // Culling goes back on for the indexed meshes that may follow in this loop.
            glEnable(GL_CULL_FACE);
        } else {
            // The null pointer means byte offset 0 in the index buffer held by the bound vertex
            // array.
            glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(count));
        }
        ++_drawCalls;
        offset += count;
    }
    glBindVertexArray(0);
}

}  // namespace volley::gl
