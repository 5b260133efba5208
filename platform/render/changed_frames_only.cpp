#include "platform/render/changed_frames_only.h"

namespace volley {

void ChangedFramesOnly::Draw(const RenderFrame& frame) {
    _passedLast = !_valid || !(frame == _last);
    if (!_passedLast) {
        ++_held;
        return;
    }
    _target.Draw(frame);
    _last = frame;  // copied into the storage of the last one: a steady frame allocates nothing new
    _valid = true;
    ++_passed;
}

}  // namespace volley
