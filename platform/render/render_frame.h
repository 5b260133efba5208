#pragma once
// What one frame draws, as the render world hands it to a back end: the camera's matrices, the meshes
// grouped into batches of one mesh and one material, the lines, the particles, the world-space labels
// and the widgets in drawing order. Everything is plain data, valid for the duration of the Draw call.
//
// Spaces: instance, line and particle positions are world space; labels carry a world anchor and its
// screen point; widget rectangles are screen pixels with y from the bottom (the camera's screen), over a
// viewport of viewportWidth x viewportHeight pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/rect.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_registry.h"

namespace volley {

struct Material;

struct MeshInstance {
    glm::mat4 world{1.0f};
    Color color;  // the material's colour, or the renderer's own colour when it sets one

    bool operator==(const MeshInstance&) const = default;
};

// Every visible renderer of one mesh with one material: one instanced draw.
struct InstanceBatch {
    MeshId mesh;
    const Material* material = nullptr;
    std::vector<MeshInstance> instances;

    bool operator==(const InstanceBatch&) const = default;
};

// A polyline of at least two points, `width` world units wide, drawn facing the camera.
struct LineDraw {
    std::vector<Vector3> points;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color;

    bool operator==(const LineDraw&) const = default;
};

// A round particle facing the camera, `size` world units across.
struct ParticleDraw {
    Vector3 position{0.0f};
    float size = 0.1f;
    Color color;

    bool operator==(const ParticleDraw&) const = default;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

// A text inside a screen rectangle: one line, vertically centred, aligned horizontally. fontPixels is
// the height of the font in screen pixels.
struct TextDraw {
    std::string text;
    Rect rect;
    float fontPixels = 24.0f;
    TextAlign align = TextAlign::Center;
    Color color;

    bool operator==(const TextDraw&) const = default;
};

// A label standing at a world point: drawn upright on the screen, centred on the point's projection,
// at a steady size in pixels, whatever the distance. screen is the projected point (x, y pixels, z the
// distance in front of the camera); labels behind the camera are left out.
struct WorldLabelDraw {
    Vector3 world{0.0f};
    Vector3 screen{0.0f};
    TextDraw text;

    bool operator==(const WorldLabelDraw&) const = default;
};

// A widget's piece: a filled rectangle (rounded with cornerRadius pixels) or a text.
struct WidgetDraw {
    enum class Kind : std::uint8_t { Rect, Text };
    Kind kind = Kind::Rect;
    Rect rect;
    Color color;
    float cornerRadius = 0.0f;
    TextDraw text;       // Kind::Text
    std::string object;  // the widget's object name, for records and tests

    bool operator==(const WidgetDraw&) const = default;
};

struct RenderFrame {
    int viewportWidth = 1;
    int viewportHeight = 1;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    Vector3 cameraPosition{0.0f};
    bool hasCamera = false;
    Color clearColor{0.07f, 0.08f, 0.12f, 1.0f};
    int msaaSamples = 1;       // multisampling of the 3D part (1: none)
    float renderScale = 1.0f;  // the 3D part's resolution as a fraction of the viewport's
    std::vector<InstanceBatch> batches;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
    std::vector<WorldLabelDraw> labels;
    std::vector<WidgetDraw> widgets;

    // Two frames that are equal show the same picture: a front end need not draw the second.
    bool operator==(const RenderFrame&) const = default;
    // Empties the lists but keeps their storage, so that a frame built each frame allocates little.
    void Clear();
    std::size_t InstanceCount() const;
};

}  // namespace volley
