#pragma once
// Draws the frame's particles as camera-facing round quads, all in one instanced draw call. Depth is
// tested against the meshes but not written, so particles never hide one another.
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_name.h"
#include "platform/gl/gl_program.h"
#include "platform/render/render_frame.h"

namespace volley::gl {

class ParticlePass {
  public:
    explicit ParticlePass(const ProgramBinaryCache* cache = nullptr);
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    void Draw(const RenderFrame& frame);

  private:
    Program _program;
    GLint _viewProjection = -1, _right = -1, _up = -1;
    VertexArrayName _vao;
    BufferName _corners, _instances;
    std::size_t _capacity = 0;
    std::vector<float> _staging;
};

}  // namespace volley::gl
