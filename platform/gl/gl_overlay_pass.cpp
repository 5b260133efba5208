/*
 * Builds one list of triangles on the CPU from the frame's lines, labels and widgets, then uploads
 * and draws it in a single call. Draw fills _vertices through AddLine, AddText and AddRect, which
 * all end in PushVertex, so the layout written there must match the one the constructor describes
 * to GL. Pixel coordinates start at the bottom left with y pointing up, as the projection in
 * AddLine and the baseline in LayoutText assume. The vertex and glyph lists are members that are
 * emptied before use, so their memory serves again.
 */
#include "platform/gl/gl_overlay_pass.h"

#include <cmath>

#include "platform/gl/shader_sources.h"

namespace volley::gl {
namespace {

// Position 2, texture coordinates 2, colour 4, local point and half size 4, radius and mode 2: 14
// floats, 56 bytes. This count, the constructor's sizes and PushVertex must change together.
constexpr int FloatsPerVertex = 14;

}  // namespace

// The atlas is held by reference and must outlive the pass. Its bitmap is uploaded once, here, so
// a later change to it would not reach the texture.
OverlayPass::OverlayPass(const GlyphAtlas& atlas, const ProgramBinaryCache* cache)
    : _atlas(atlas), _program("overlay", shaders::OverlayVertex, shaders::OverlayFragment, cache) {
    _viewport = _program.Uniform("uViewport");
    _atlasSampler = _program.Uniform("uAtlas");
    _texture = TextureName::Create();
    glBindTexture(GL_TEXTURE_2D, _texture.get());
    // The bitmap has one byte per texel and no row padding. GL's default alignment of 4 would
    // misread the rows of any width that is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::Size, GlyphAtlas::Size, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.bitmap().data());
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _vao = VertexArrayName::Create();
    glBindVertexArray(_vao.get());
    _buffer = BufferName::Create();
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
    const GLsizei stride = FloatsPerVertex * sizeof(float);
    const int sizes[] = {2, 2, 4, 4, 2};
    std::size_t offset = 0;
    // The running offset gives the attributes byte positions 0, 8, 16, 32 and 48 within a vertex.
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
}

// The local point (lx, ly) is measured from the shape's centre, and (hx, hy) is its half size.
// Mode is 0 for rectangles and quads and 1 for glyphs.
void OverlayPass::PushVertex(float x, float y, float u, float v, const Color& color, float lx, float ly,
                             float hx, float hy, float radius, float mode) {
    _vertices.insert(_vertices.end(),
                     {x, y, u, v, color.r, color.g, color.b, color.a, lx, ly, hx, hy, radius, mode});
}

// Empty or fully transparent rectangles add no vertices. For a rect at (10, 20) of 100 by 40, the
// half size is (50, 20), and corner (1, -1) lands at pixel (110, 20) with local point (50, -20).
void OverlayPass::AddRect(const Rect& rect, const Color& color, float radius) {
    if (rect.width <= 0.0f || rect.height <= 0.0f || color.a <= 0.0f) {
        return;
    }
    const float hx = rect.width * 0.5f;
    const float hy = rect.height * 0.5f;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        PushVertex(rect.x + hx + c[0] * hx, rect.y + hy + c[1] * hy, 0, 0, color, c[0] * hx, c[1] * hy, hx,
                   hy, radius, 0.0f);
    }
}

// The corners must run in order around the outline, since the two triangles share the diagonal
// from 0 to 2. The local point is the same centre at each corner and the radius is 0, so no
// rounding is asked for.
void OverlayPass::AddQuad(const Vector2 corners[4], const Color& color) {
    for (int i : {0, 1, 2, 0, 2, 3}) {
        PushVertex(corners[i].x, corners[i].y, 0, 0, color, 0, 0, 1, 1, 0.0f, 0.0f);
    }
}

// Left alignment keeps the rect's x. With a rect at x 100, 200 wide, and text measuring 80,
// centring starts at 160 and right alignment at 220. Text wider than a centred rect spills equally
// on both sides.
void OverlayPass::LayoutText(const TextDraw& text, std::vector<GlyphQuad>& out) const {
    const float width = _atlas.Measure(text.text, text.fontPixels);
    float x = text.rect.x;
    if (text.align == TextAlign::Center) {
        x = text.rect.x + (text.rect.width - width) * 0.5f;
    } else if (text.align == TextAlign::Right) {
        x = text.rect.xMax() - width;
    }
    // Centre the span from the baseline to the ascent's cap line, where digits and capitals sit.
    const float capHeight = _atlas.Ascent(text.fontPixels) * 0.72f;
    // With y 100, height 40 and an ascent of 25, the cap height is 18 and the baseline 120 - 9 =
    // 111.
    const float baseline = text.rect.y + text.rect.height * 0.5f - capHeight * 0.5f;
    // Starting on whole pixels keeps a fractional shift from softening the glyphs under linear
    // filtering.
    _atlas.Layout(text.text, text.fontPixels, std::round(x), std::round(baseline), out);
}

void OverlayPass::AddText(const TextDraw& text) {
    if (text.text.empty() || text.color.a <= 0.0f) {
        return;
    }
    _glyphs.clear();
    LayoutText(text, _glyphs);
    for (const GlyphQuad& g : _glyphs) {
        // y0 is paired with v1 and y1 with v0, because v runs opposite to screen y.
        const float corners[6][4] = {{g.x0, g.y0, g.u0, g.v1}, {g.x1, g.y0, g.u1, g.v1},
                                     {g.x1, g.y1, g.u1, g.v0}, {g.x0, g.y0, g.u0, g.v1},
                                     {g.x1, g.y1, g.u1, g.v0}, {g.x0, g.y1, g.u0, g.v0}};
        for (const auto& c : corners) {
            PushVertex(c[0], c[1], c[2], c[3], text.color, 0, 0, 1, 1, 0.0f, 1.0f);
        }
    }
}

// Projects the points first, then builds a quad per segment and a disc per inner point. Width is
// interpolated by point index, not by distance: from 0.2 to 0.1 over five points, the third gets
// 0.15.
void OverlayPass::AddLine(const RenderFrame& frame, const LineDraw& line) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    const Vector2 viewport(static_cast<float>(frame.viewportWidth), static_cast<float>(frame.viewportHeight));
    struct Point {
        Vector2 pixel;
        float halfWidth;
        bool visible;
    };
    std::vector<Point> points;
    const std::size_t count = line.points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec4 clip = viewProjection * glm::vec4(line.points[i], 1.0f);
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        const float width = line.startWidth + (line.endWidth - line.startWidth) * t;
        // A point at or behind the camera plane cannot be divided by w meaningfully. It is stored
        // as invisible to keep the indices aligned, and segments touching it are dropped whole,
        // not clipped.
        if (clip.w <= 1e-4f) {
            points.push_back(Point{Vector2(0.0f), 0.0f, false});
            continue;
        }
        const Vector2 ndc(clip.x / clip.w, clip.y / clip.w);
        // A world width at this depth in pixels: the projection's y scale over w, times half the height.
        const float pixels = width * frame.projection[1][1] / clip.w * viewport.y * 0.5f;
        // A width of 0.1 with a y scale of 2, w of 10 and a height of 1000 gives 10 pixels, so a
        // half width of 5. The floor of 1 keeps distant lines two pixels wide.
        points.push_back(Point{(ndc + 1.0f) * 0.5f * viewport, std::max(1.0f, pixels * 0.5f), true});
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        if (!a.visible || !b.visible) {
            continue;
        }
        const Vector2 along = b.pixel - a.pixel;
        const float length = glm::length(along);
        // Nearly coincident points give no usable direction, and dividing by their length would
        // blow up the normal.
        if (length < 1e-3f) {
            continue;
        }
        const Vector2 normal = Vector2(-along.y, along.x) / length;
        const Vector2 corners[4] = {a.pixel + normal * a.halfWidth, a.pixel - normal * a.halfWidth,
                                    b.pixel - normal * b.halfWidth, b.pixel + normal * b.halfWidth};
        AddQuad(corners, line.color);
    }
    // Round joints, so that the bend of the line has no notch.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // A square of side 2r with corner radius r is a disc as wide as the line at that point.
        // The two ends get none.
        if (points[i].visible) {
            const float r = points[i].halfWidth;
            AddRect(Rect{points[i].pixel.x - r, points[i].pixel.y - r, 2 * r, 2 * r}, line.color, r);
        }
    }
}

void OverlayPass::Draw(const RenderFrame& frame) {
    _vertices.clear();
    // Only lines are projected here, so only they need a camera; labels and widgets are drawn
    // without one.
    if (frame.hasCamera) {
        for (const LineDraw& line : frame.lines) {
            AddLine(frame, line);
        }
    }
    for (const WorldLabelDraw& label : frame.labels) {
        AddText(label.text);
    }
    for (const WidgetDraw& widget : frame.widgets) {
        if (widget.kind == WidgetDraw::Kind::Rect) {
            AddRect(widget.rect, widget.color, widget.cornerRadius);
        } else {
            AddText(widget.text);
        }
    }
    if (_vertices.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
    const std::size_t bytes = _vertices.size() * sizeof(float);
    if (bytes > _capacity) {
        _capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());
    _program.Use();
    glUniform2f(_viewport, static_cast<float>(frame.viewportWidth), static_cast<float>(frame.viewportHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture.get());
    glUniform1i(_atlasSampler, 0);
    // The overlay must cover the scene whatever depth it left behind. Testing is turned on again
    // below for the passes that rely on it.
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(_vao.get());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size() / FloatsPerVertex));
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace volley::gl
