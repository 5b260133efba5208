#pragma once
// A render back end without a window: it keeps a copy of the last frame it was given and counts the
// frames, so that tests and tools can ask what a frame would draw (instances per mesh, lines, labels,
// the widgets in drawing order).
#include <string>
#include <vector>

#include "platform/render/render_backend.h"

namespace volley {

class RecordingRenderBackend : public RenderBackend {
  public:
    void Draw(const RenderFrame& frame) override;

    const RenderFrame& lastFrame() const { return _last; }
    long long framesDrawn() const { return _frames; }

    // Instances of one mesh in the last frame, over every material.
    std::size_t InstancesOf(MeshId mesh) const;
    // The object names of the last frame's widget pieces, in drawing order, one per object (an object's
    // consecutive pieces count once).
    std::vector<std::string> WidgetOrder() const;
    // The texts of the last frame's world labels.
    std::vector<std::string> LabelTexts() const;

  private:
    RenderFrame _last;
    long long _frames = 0;
};

}  // namespace volley
