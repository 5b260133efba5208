#pragma once
// A render back end in front of another that passes a frame on only when it shows something other than
// the last one it passed on: a still pause panel or game-over view is drawn once, and the frames after it
// cost neither the drawing nor the presenting. A front end whose picture went away (a window uncovered,
// a page hidden or its graphics context restored) invalidates it, and the next frame is passed on
// whatever it shows. Main thread only, as every back end.
#include "platform/render/render_backend.h"

namespace volley {

class ChangedFramesOnly : public RenderBackend {
  public:
    explicit ChangedFramesOnly(RenderBackend& target) : _target(target) {}

    void Draw(const RenderFrame& frame) override;
    void Invalidate() { _valid = false; }

    // Whether the frame of the last Draw was passed on; false before any.
    bool passedLast() const { return _passedLast; }
    long long framesPassed() const { return _passed; }
    long long framesHeld() const { return _held; }

  private:
    RenderBackend& _target;
    RenderFrame _last;  // the last frame passed on, kept with its storage
    bool _valid = false;
    bool _passedLast = false;
    long long _passed = 0;
    long long _held = 0;
};

}  // namespace volley
