#pragma once
// Draws what lies over the 3D field, in screen pixels: the lines (as screen-space quads, their width
// projected from world units at each point), the world labels, then the widgets in their order. All of
// it goes into one vertex buffer and one draw call, so the order within the frame is kept exactly: a
// piece covers the pieces before it. Rounded rectangles are shaped in the fragment shader; text
// samples the glyph atlas.
#include <memory>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_name.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/glyph_atlas.h"
#include "platform/render/render_frame.h"

namespace volley::gl {

class OverlayPass {
  public:
    explicit OverlayPass(const GlyphAtlas& atlas, const ProgramBinaryCache* cache = nullptr);
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

    void Draw(const RenderFrame& frame);

    // The quads a text would be drawn with (for tests: where a label's glyphs land).
    void LayoutText(const TextDraw& text, std::vector<GlyphQuad>& out) const;

  private:
    void AddRect(const Rect& rect, const Color& color, float radius);
    void AddText(const TextDraw& text);
    void AddLine(const RenderFrame& frame, const LineDraw& line);
    void AddQuad(const Vector2 corners[4], const Color& color);
    void PushVertex(float x, float y, float u, float v, const Color& color, float lx, float ly, float hx,
                    float hy, float radius, float mode);

    const GlyphAtlas& _atlas;
    Program _program;
    GLint _viewport = -1, _atlasSampler = -1;
    VertexArrayName _vao;
    BufferName _buffer;
    TextureName _texture;
    std::size_t _capacity = 0;
    std::vector<float> _vertices;
    std::vector<GlyphQuad> _glyphs;
};

}  // namespace volley::gl
