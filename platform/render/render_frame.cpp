/*
 * Resets a frame for reuse and counts its mesh instances; a cleared batch stays in the list with
 * its mesh and material, holding zero instances.
 */
#include "platform/render/render_frame.h"

namespace volley {

void RenderFrame::Clear() {
    for (InstanceBatch& batch : batches) {
        batch.instances.clear();
    }
    lines.clear();
    particles.clear();
    labels.clear();
    widgets.clear();
    hasCamera = false;
}

std::size_t RenderFrame::InstanceCount() const {
    std::size_t count = 0;
    for (const InstanceBatch& batch : batches) {
        count += batch.instances.size();
    }
    return count;
}

}  // namespace volley
