#pragma once
// Where a frame's drawing goes: the OpenGL renderer on the desktop and the web, a recorder in headless
// runs and tests. The render world calls Draw once a frame, after the frame's late callbacks and
// before the end-of-frame reload, on the main thread; the frame's data is valid only during the call.
// Drawing order within a frame: the meshes (depth-tested, in any order), then the particles and the
// lines over them, then the world labels, then the widgets in the order given, each over the previous.
#include "platform/render/render_frame.h"

namespace volley {

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderFrame& frame) = 0;
};

}  // namespace volley
