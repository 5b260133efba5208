/*
 * Draws a captured frame with OpenGL in a few instanced draws and one overlay draw.
 * FloorScene::From flattens a RenderFrame into boxes, ball positions and an overlay list; the
 * FloorRenderer constructor links the programs and fills the static mesh, quad and atlas objects;
 * Draw then turns a scene and the current ball positions into two float arrays, uploads them and
 * draws. The order in which instances are pushed is also their order in the buffer, so the draws
 * find their data by index. Constructor and Draw both need a current GL context. The float layouts
 * are written by Push and Vertex and described to GL in PointInstances and the constructor, so
 * they must change together.
 */
#pragma once
// The plainest program that draws what the game's frame draws, for the drawing benchmark to measure the
// game against: the same meshes and the same shaders (platform/gl/shader_sources.h), one instanced draw a
// mesh, the balls as camera-facing quads, and one overlay draw of the aim line, the labels and the
// widgets, laid out with the same glyph atlas. It knows nothing of scenes: it is given the frame's
// contents once (FloorScene, taken from one frame of the game) and the balls' positions each frame, and
// every frame it writes each ball's pose into the instance buffer, lays out every text and rectangle
// again, uploads both buffers and draws. No caching, no state tracking: a floor.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_lighting.h"
#include "platform/gl/glyph_atlas.h"
#include "platform/gl/shader_sources.h"
#include "platform/render/mesh_registry.h"
#include "platform/render/render_frame.h"

namespace volley::bench {

struct FloorBox {
    MeshId mesh;
    glm::mat4 world{1.0f};
    Color color;
};

// What a frame holds: camera, the field's items, the balls' size and colour, the texts and rectangles of
// the overlay in drawing order, and the aim line.
struct FloorScene {
    int width = 1, height = 1;
    glm::mat4 view{1.0f}, projection{1.0f};
    Vector3 eye{0.0f};
    Color clear;
    // Draw makes one draw call for a run of equal meshes: an ungrouped list would still draw, but
    // with more calls.
    std::vector<FloorBox> boxes;  // grouped by mesh
    float ballDiameter = 0.3f;
    Color ballColor;
    std::vector<LineDraw> lines;
    std::vector<WidgetDraw> overlay;  // labels as texts first, then the widgets

    // The contents of a frame the game built.
    static FloorScene From(const RenderFrame& frame, std::vector<Vector3>& balls) {
        FloorScene scene;
        scene.width = frame.viewportWidth;
        scene.height = frame.viewportHeight;
        scene.view = frame.view;
        scene.projection = frame.projection;
        scene.eye = frame.cameraPosition;
        scene.clear = frame.clearColor;
        balls.clear();
        // Walking the mesh ids outside and the batches inside brings batches of one mesh together
        // even when the frame scatters them: batches of meshes 2, 0, 2 come out as 0, 2, 2.
        for (int mesh = 0; mesh < MeshId::Count; ++mesh) {
            for (const InstanceBatch& batch : frame.batches) {
                if (batch.mesh.value != mesh) {
                    continue;
                }
                for (const MeshInstance& instance : batch.instances) {
                    if (batch.mesh == MeshId{MeshId::Sphere}) {
                        // Column 3 of the matrix is the translation. The length of column 0 is the
                        // scale along x, which stands for the whole diameter, so spheres are taken
                        // to be scaled evenly. Size and colour are shared by all balls: the last
                        // sphere read sets them, and without a sphere the defaults stay.
                        balls.push_back(Vector3(instance.world[3]));
                        scene.ballDiameter = glm::length(Vector3(instance.world[0]));
                        scene.ballColor = instance.color;
                    } else {
                        scene.boxes.push_back(FloorBox{batch.mesh, instance.world, instance.color});
                    }
                }
            }
        }
        scene.lines = frame.lines;
        for (const WorldLabelDraw& label : frame.labels) {
            WidgetDraw text;
            text.kind = WidgetDraw::Kind::Text;
            text.text = label.text;
            scene.overlay.push_back(text);
        }
        // The widgets go in after the labels because the overlay is painted in list order without
        // a depth test, so a widget covers a label it overlaps.
        scene.overlay.insert(scene.overlay.end(), frame.widgets.begin(), frame.widgets.end());
        return scene;
    }
};

class FloorRenderer {
  public:
    explicit FloorRenderer(const gl::GlyphAtlas& atlas) : _atlas(atlas) {
        _mesh = Link(gl::shaders::MeshVertex, gl::shaders::MeshFragment);
        _sphere = Link(gl::shaders::SphereVertex, gl::shaders::SphereFragment);
        _overlay = Link(gl::shaders::OverlayVertex, gl::shaders::OverlayFragment);
        _meshUniforms = ProgramUniforms::Of(_mesh);
        _sphereUniforms = ProgramUniforms::Of(_sphere);
        _overlayViewport = glGetUniformLocation(_overlay, "uViewport");
        _overlayAtlas = glGetUniformLocation(_overlay, "uAtlas");
        // Only the name is made here; the storage comes from the first Upload.
        glGenBuffers(1, &_instances);
        for (int i = 0; i < MeshId::Count; ++i) {
            const Mesh& mesh = MeshRegistry::Get(MeshId{static_cast<MeshId::Value>(i)});
            std::vector<float> vertices;
            for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
                // Position and normal are interleaved as six floats, hence the stride of 24 bytes
                // and the normal at byte 12 below. A mesh needs a normal for each vertex.
                const Vector3 p = mesh.vertices[v], n = mesh.normals[v];
                vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
            // The indices are narrowed to 16 bits to match GL_UNSIGNED_SHORT in Draw, so a mesh
            // may have at most 65536 vertices.
            std::vector<GLushort> indices(mesh.triangles.begin(), mesh.triangles.end());
            _indexCounts[i] = static_cast<GLsizei>(indices.size());
            glGenVertexArrays(1, &_vaos[i]);
            glBindVertexArray(_vaos[i]);
            GLuint buffers[2];
            glGenBuffers(2, buffers);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
            // The element buffer binding is part of the vertex array's state, so this must happen
            // while the mesh's vertex array is bound; Draw then binds the vertex array alone.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                         GL_STATIC_DRAW);
        }
        // Two triangles over the square from -1 to 1, two floats a vertex; the sphere program
        // receives these as corners.
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &_quadVao);
        glBindVertexArray(_quadVao);
        GLuint quad;
        glGenBuffers(1, &quad);
        glBindBuffer(GL_ARRAY_BUFFER, quad);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);

        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        // The bitmap has one byte a texel and no padding between rows; GL's default alignment of 4
        // would misread rows whose width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gl::GlyphAtlas::Size, gl::GlyphAtlas::Size, 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas.bitmap().data());
        // The default minifying filter expects mipmaps. With just level 0 uploaded, the texture
        // would be incomplete without this line.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenVertexArrays(1, &_overlayVao);
        glBindVertexArray(_overlayVao);
        glGenBuffers(1, &_overlayBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
        // Floats per attribute, in the order Vertex writes them: position, texture coordinates,
        // colour, local offset with half size, then radius with mode. They add up to 14 floats, or
        // 56 bytes, with the attributes starting at bytes 0, 8, 16, 32 and 48.
        const int sizes[] = {2, 2, 4, 4, 2};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 5; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 14 * 4,
                                  reinterpret_cast<const void*>(offset));
            offset += static_cast<std::size_t>(sizes[a]) * 4;
        }
        glBindVertexArray(0);
    }

    // Depth testing and culling are switched on anew in each call because the later part of the
    // previous call turns them off.
    void Draw(const FloorScene& scene, const std::vector<Vector3>& balls) {
        // Instances: 16 floats of matrix, 4 of colour; the boxes, then the balls.
        _instanceData.clear();
        for (const FloorBox& box : scene.boxes) {
            Push(box.world, box.color);
        }
        // The scale is set once and only the translation column changes from ball to ball, so no
        // matrix product is needed for a ball.
        glm::mat4 ball = glm::scale(glm::mat4(1.0f), Vector3(scene.ballDiameter));
        for (const Vector3& position : balls) {
            ball[3] = glm::vec4(position, 1.0f);
            Push(ball, scene.ballColor);
        }
        Upload(_instances, _instanceCapacity, _instanceData);

        glViewport(0, 0, scene.width, scene.height);
        glClearColor(scene.clear.r, scene.clear.g, scene.clear.b, scene.clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // A view matrix with a negative determinant mirrors the world, which reverses the winding
        // of triangles on screen. Without the switch, culling would remove the front sides and
        // keep the back ones.
        glFrontFace(glm::determinant(glm::mat3(scene.view)) < 0.0f ? GL_CW : GL_CCW);
        glEnable(GL_BLEND);
        // Alpha has its own source factor of one, so that coverage adds up properly: a
        // half-transparent pixel over an opaque one gives 0.5 + 1 * 0.5 = 1. With the colour
        // factors it would give 0.25 + 0.5 = 0.75 and leave the target partly transparent.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const glm::mat4 viewProjection = scene.projection * scene.view;
        const Vector3 light = gl::LightDirection();
        for (const ProgramUniforms& u : {_meshUniforms, _sphereUniforms}) {
            glUseProgram(u.program);
            glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
            glUniform3f(u.light, light.x, light.y, light.z);
            glUniform1f(u.ambient, gl::Ambient);
            glUniform1f(u.diffuse, gl::Diffuse);
        }
        // These calls rely on the loop above ending with the sphere program in use. glm stores
        // columns first, so view[0][0], view[1][0], view[2][0] is the first row of the view
        // matrix: the camera's right axis in world space. The second row is its up axis.
        glUniform3f(_sphereUniforms.right, scene.view[0][0], scene.view[1][0], scene.view[2][0]);
        glUniform3f(_sphereUniforms.up, scene.view[0][1], scene.view[1][1], scene.view[2][1]);
        glUniform3f(_sphereUniforms.eye, scene.eye.x, scene.eye.y, scene.eye.z);

        // Finds runs of equal meshes. For meshes 0, 0, 0, 2, 2 it draws 3 instances from index 0
        // and 2 from index 3, and leaves first at 5, which is the index of the first ball in the
        // instance buffer.
        std::size_t first = 0;
        glUseProgram(_mesh);
        while (first < scene.boxes.size()) {
            std::size_t end = first;
            while (end < scene.boxes.size() && scene.boxes[end].mesh == scene.boxes[first].mesh) {
                ++end;
            }
            const int mesh = scene.boxes[first].mesh.value;
            glBindVertexArray(_vaos[mesh]);
            // The attribute pointers are stored in the bound vertex array, so this has to follow
            // glBindVertexArray. Moving the pointers to the run's start takes the place of a base
            // instance.
            PointInstances(first);
            glDrawElementsInstanced(GL_TRIANGLES, _indexCounts[mesh], GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(end - first));
            first = end;
        }
        if (!balls.empty()) {
            glUseProgram(_sphere);
            glBindVertexArray(_quadVao);
            PointInstances(first);
            glDisable(GL_CULL_FACE);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(balls.size()));
        }

        // The overlay: lines, texts and rectangles as triangles in screen pixels.
        _overlayData.clear();
        // The order of the vertices is the painting order: lines lie under the labels, and the
        // labels under the widgets.
        for (const LineDraw& line : scene.lines) {
            AddLine(scene, viewProjection, line);
        }
        for (const WidgetDraw& widget : scene.overlay) {
            if (widget.kind == WidgetDraw::Kind::Rect) {
                AddRect(widget.rect, widget.color, widget.cornerRadius);
            } else {
                AddText(widget.text);
            }
        }
        Upload(_overlayBuffer, _overlayCapacity, _overlayData);
        glUseProgram(_overlay);
        glUniform2f(_overlayViewport, static_cast<float>(scene.width), static_cast<float>(scene.height));
        glBindTexture(GL_TEXTURE_2D, _texture);
        // The sampler reads texture unit 0, so the bind above must reach that unit; nothing in
        // this class selects another.
        glUniform1i(_overlayAtlas, 0);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(_overlayVao);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_overlayData.size() / 14));
        glBindVertexArray(0);
    }

  private:
    // A name that a program does not have gets location -1, and GL silently ignores a uniform set
    // there. This lets one struct and one loop serve both programs. The initialisers in Of follow
    // the order of the fields.
    struct ProgramUniforms {
        GLuint program = 0;
        GLint viewProjection = -1, light = -1, ambient = -1, diffuse = -1, right = -1, up = -1, eye = -1;
        static ProgramUniforms Of(GLuint program) {
            const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
            return ProgramUniforms{program,
                                   at("uViewProjection"),
                                   at("uLightDirection"),
                                   at("uAmbient"),
                                   at("uDiffuse"),
                                   at("uRight"),
                                   at("uUp"),
                                   at("uEye")};
        }
    };

    // The prefix and the body are handed over as two strings that GL joins into one source. The
    // compile status is not asked for separately: a stage that failed to compile makes the link
    // fail, which throws here.
    static GLuint Link(const char* vertexBody, const char* fragmentBody) {
        const GLuint program = glCreateProgram();
        for (auto [stage, body] :
             {std::pair{GL_VERTEX_SHADER, vertexBody}, {GL_FRAGMENT_SHADER, fragmentBody}}) {
            const GLuint shader = glCreateShader(stage);
            const char* sources[2] = {gl::ShaderPrefix(), body};
            glShaderSource(shader, 2, sources, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            throw std::runtime_error("the floor's shaders do not link");
        }
        return program;
    }

    // Into a buffer that grows to the largest frame, as any renderer that streams its data each frame.
    static void Upload(GLuint buffer, std::size_t& capacity, const std::vector<float>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const std::size_t bytes = data.size() * sizeof(float);
        // The capacity is in bytes and never shrinks. After a frame of 100 instances (8000 bytes),
        // one of 90 writes 7200 bytes into the same storage; the stale rest is not drawn, as the
        // draw counts come from the current data. New storage keeps the buffer's name, so vertex
        // arrays that refer to it stay valid.
        if (bytes > capacity) {
            capacity = bytes;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }

    // Appends 20 floats, 80 bytes: the matrix column by column, then the colour. PointInstances
    // reads exactly this layout.
    void Push(const glm::mat4& world, const Color& color) {
        const float* m = glm::value_ptr(world);
        _instanceData.insert(_instanceData.end(), m, m + 16);
        _instanceData.insert(_instanceData.end(), {color.r, color.g, color.b, color.a});
    }
    // Attributes 2 to 5 take the matrix columns and 6 the colour, advancing once an instance
    // through the divisor, while 0 and 1 stay with the mesh or quad. For first = 3 the base is
    // byte 240 and the colour starts at 240 + 64 = 304.
    void PointInstances(std::size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, _instances);
        const std::size_t base = first * 80;
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 80,
                                  reinterpret_cast<const void*>(base + (a - 2) * 16));
        }
    }

    // (lx, ly) is the offset from the shape's centre and (hx, hy) its half size, both in pixels
    // for a rectangle. Mode is 1 for glyphs and 0 for rectangles and lines.
    void Vertex(float x, float y, float u, float v, const Color& c, float lx, float ly, float hx, float hy,
                float radius, float mode) {
        _overlayData.insert(_overlayData.end(),
                            {x, y, u, v, c.r, c.g, c.b, c.a, lx, ly, hx, hy, radius, mode});
    }
    void AddRect(const Rect& rect, const Color& color, float radius) {
        if (rect.width <= 0.0f || rect.height <= 0.0f || color.a <= 0.0f) {
            return;
        }
        const float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
        // Each corner is given by its signs, which yield both the position and the local offset: a
        // rectangle at x = 4 of width 10 has hx = 5, so its corners lie at 4 and 14 with local
        // offsets -5 and 5.
        for (const auto& c : {Vector2{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}}) {
            Vertex(rect.x + hx + c.x * hx, rect.y + hy + c.y * hy, 0, 0, color, c.x * hx, c.y * hy, hx, hy,
                   radius, 0.0f);
        }
    }
    void AddText(const TextDraw& text) {
        if (text.text.empty() || text.color.a <= 0.0f) {
            return;
        }
        const float width = _atlas.Measure(text.text, text.fontPixels);
        float x = text.rect.x;
        if (text.align == TextAlign::Center) {
            x = text.rect.x + (text.rect.width - width) * 0.5f;
        } else if (text.align == TextAlign::Right) {
            x = text.rect.xMax() - width;
        }
        // Pixels count upwards from the bottom, so the baseline lies below the middle of the
        // rectangle by 0.36 of the ascent. With y = 100, height 40 and ascent 20 it is 120 - 7.2 =
        // 112.8, rounded to 113 below. Starting on whole pixels avoids blur from the linear
        // filter.
        const float baseline = text.rect.y + text.rect.height * 0.5f - _atlas.Ascent(text.fontPixels) * 0.36f;
        _glyphs.clear();
        _atlas.Layout(text.text, text.fontPixels, std::round(x), std::round(baseline), _glyphs);
        for (const gl::GlyphQuad& g : _glyphs) {
            // The lower edge y0 takes v1 and the upper edge y1 takes v0, because v runs down the
            // glyph while screen y runs up.
            const float corners[6][4] = {{g.x0, g.y0, g.u0, g.v1}, {g.x1, g.y0, g.u1, g.v1},
                                         {g.x1, g.y1, g.u1, g.v0}, {g.x0, g.y0, g.u0, g.v1},
                                         {g.x1, g.y1, g.u1, g.v0}, {g.x0, g.y1, g.u0, g.v0}};
            for (const auto& c : corners) {
                Vertex(c[0], c[1], c[2], c[3], text.color, 0, 0, 1, 1, 0.0f, 1.0f);
            }
        }
    }
    // Projects the line's points to pixels, lays a quad along each segment and puts a disc on each
    // inner point. Points must lie in front of the camera, since the division by clip.w is done
    // here with no clipping.
    void AddLine(const FloorScene& scene, const glm::mat4& viewProjection, const LineDraw& line) {
        const Vector2 viewport(static_cast<float>(scene.width), static_cast<float>(scene.height));
        _points.clear();
        const std::size_t count = line.points.size();
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec4 clip = viewProjection * glm::vec4(line.points[i], 1.0f);
            // The width is blended by point index, not by distance along the line: five points get
            // 0, 0.25, 0.5, 0.75 and 1. A single point gets 0, which avoids dividing by zero.
            const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
            const float width = line.startWidth + (line.endWidth - line.startWidth) * t;
            const Vector2 pixel = (Vector2(clip.x, clip.y) / clip.w + 1.0f) * 0.5f * viewport;
            // width * projection[1][1] / w is the width in clip units, where the viewport's height
            // spans 2. Half the height turns it into pixels, and another half makes it a half
            // width, hence 0.25. A width of 0.1 with a factor of 2, w = 10 and 1000 pixels gives
            // 0.02 * 250 = 5. The lower bound of 1 keeps distant parts at least two pixels wide.
            const float half = std::max(1.0f, width * scene.projection[1][1] / clip.w * viewport.y * 0.25f);
            _points.push_back(glm::vec3(pixel, half));
        }
        for (std::size_t i = 0; i + 1 < _points.size(); ++i) {
            const Vector2 a(_points[i]), b(_points[i + 1]);
            const float length = glm::length(b - a);
            // Points that fall on the same pixel position have no direction, and the normal below
            // would divide by zero.
            if (length < 1e-3f) {
                continue;
            }
            // The segment's direction turned a quarter to the left: from (0, 0) to (10, 0) it is
            // (0, 1). Each end uses its own half width, so the quad tapers.
            const Vector2 normal = Vector2(a.y - b.y, b.x - a.x) / length;
            const Vector2 corners[4] = {a + normal * _points[i].z, a - normal * _points[i].z,
                                        b - normal * _points[i + 1].z, b + normal * _points[i + 1].z};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                Vertex(corners[k].x, corners[k].y, 0, 0, line.color, 0, 0, 1, 1, 0.0f, 0.0f);
            }
        }
        // A square of side 2r with corner radius r describes a disc, which fills the wedge left
        // open between two quads at a bend. The first and last points get none.
        for (std::size_t i = 1; i + 1 < _points.size(); ++i) {
            const float r = _points[i].z;
            AddRect(Rect{_points[i].x - r, _points[i].y - r, 2 * r, 2 * r}, line.color, r);
        }
    }

    // Held by reference, so the atlas must outlive the renderer. Its bitmap is uploaded once, in
    // the constructor; later changes to it do not reach the texture.
    const gl::GlyphAtlas& _atlas;
    GLuint _mesh = 0, _sphere = 0, _overlay = 0;
    ProgramUniforms _meshUniforms, _sphereUniforms;
    GLint _overlayViewport = -1, _overlayAtlas = -1;
    // Indexed by the mesh id's value, like the index counts.
    std::array<GLuint, MeshId::Count> _vaos{};
    std::array<GLsizei, MeshId::Count> _indexCounts{};
    GLuint _quadVao = 0, _instances = 0, _overlayVao = 0, _overlayBuffer = 0, _texture = 0;
    std::size_t _instanceCapacity = 0, _overlayCapacity = 0;
    // Kept as members so that clearing them each frame retains their memory; their contents mean
    // nothing between calls to Draw.
    std::vector<float> _instanceData;
    std::vector<float> _overlayData;
    std::vector<gl::GlyphQuad> _glyphs;
    std::vector<glm::vec3> _points;
};

}  // namespace volley::bench
