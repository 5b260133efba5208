#pragma once
// Draws the frame's mesh batches: one instanced draw call per batch (one mesh, one material), whatever
// the number of instances, lit by gl_lighting.h. Spheres are drawn as camera-facing quads shaded as
// spheres (two triangles a ball). Each instance carries its world matrix and colour in
// a per-instance buffer. Needs a current context; the GL objects live as long as the pass.
#include <array>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_name.h"
#include "platform/gl/gl_program.h"
#include "platform/render/render_frame.h"

namespace volley::gl {

class MeshPass {
  public:
    explicit MeshPass(const ProgramBinaryCache* cache = nullptr);
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    void Draw(const RenderFrame& frame);
    // Draw calls of the last Draw.
    int drawCalls() const { return _drawCalls; }

  private:
    struct MeshBuffers {
        VertexArrayName vao;
        BufferName vertices, indices;
        GLsizei indexCount = 0;
    };
    struct InstanceData {
        float world[16];
        float color[4];
    };

    Program _program;
    GLint _viewProjection = -1, _lightDirection = -1, _ambient = -1, _diffuse = -1;
    Program _sphereProgram;
    GLint _sphereViewProjection = -1, _sphereRight = -1, _sphereUp = -1, _sphereEye = -1, _sphereLight = -1,
          _sphereAmbient = -1, _sphereDiffuse = -1;
    MeshBuffers _sphereQuad;
    std::array<MeshBuffers, MeshId::Count> _meshes{};
    BufferName _instances;
    std::size_t _instanceCapacity = 0;
    int _drawCalls = 0;
};

}  // namespace volley::gl
