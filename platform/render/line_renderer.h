#pragma once
// A polyline through a list of points, in world space. Zero points draw nothing.
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace volley {

class LineRenderer : public Renderer {
  public:
    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Growing adds points at the origin; shrinking drops the last points.
    void SetPositionCount(int count);
    // Replaces every point; the count becomes the number of points given.
    void SetPositions(std::span<const Vector3> positions);
    void SetPositions(std::initializer_list<Vector3> positions) {
        SetPositions(std::span<const Vector3>(positions.begin(), positions.size()));
    }
    // index from 0 to positionCount() - 1; anything else is a programming error.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    const std::vector<Vector3>& positions() const { return _positions; }

    float startWidth() const { return _startWidth; }
    float endWidth() const { return _endWidth; }
    void SetWidth(float start, float end) {
        _startWidth = start;
        _endWidth = end;
    }

    Kind kind() const override { return Kind::Line; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Renderer::Reflect(type);
        type.Field("positions", &LineRenderer::_positions)
            .Field("startWidth", &LineRenderer::_startWidth)
            .Field("endWidth", &LineRenderer::_endWidth);
    }

  private:
    void CheckIndex(int index) const;

    std::vector<Vector3> _positions;
    float _startWidth = 0.1f;
    float _endWidth = 0.1f;
};

}  // namespace volley
