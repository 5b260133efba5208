#pragma once
// The front end of a run without a window: the runner's script or built-in player plays, frames take
// the fixed frame time, and nothing is shown. With `draw` (--headless --draw) every frame is built and
// painted into the recording back end, as the window's renderer would be given it, so that a soak runs
// the frame building and the widget painter too, and tests can look at what the frame shows.
#include <optional>
#include <utility>

#include "app/front_end.h"
#include "platform/headless/recording_render_backend.h"

namespace volley {

class HeadlessFrontEnd : public FrontEnd {
  public:
    // `size`: the screen's pixels (the engine's default without it).
    explicit HeadlessFrontEnd(bool draw = false, std::optional<std::pair<int, int>> size = std::nullopt);

    InputBackend* input() override { return nullptr; }
    RenderBackend* render() override { return _draw ? &_recorder : nullptr; }
    bool RunsUntilClosed() const override { return false; }
    bool BeforeFrame(Engine& /*engine*/) override { return true; }
    double FrameSeconds(double scripted) override { return scripted; }
    void AfterFrame(Engine& /*engine*/) override {}

    // The frames drawn, with --draw.
    const RecordingRenderBackend& recorder() const { return _recorder; }

  private:
    bool _draw;
    RecordingRenderBackend _recorder;
};

}  // namespace volley
