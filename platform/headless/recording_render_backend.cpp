/*
 * Draw stores the frame instead of rendering it, and the queries work out their answers from that
 * stored frame on each call. The next Draw replaces it; before the first one they see a default
 * frame.
 */
#include "platform/headless/recording_render_backend.h"

namespace volley {

void RecordingRenderBackend::Draw(const RenderFrame& frame) {
    _last = frame;
    ++_frames;
}

std::size_t RecordingRenderBackend::InstancesOf(MeshId mesh) const {
    std::size_t count = 0;
    for (const InstanceBatch& batch : _last.batches) {
        if (batch.mesh == mesh) {
            // One mesh can fill several batches, for instance one per material, so the sizes are
            // summed.
            count += batch.instances.size();
        }
    }
    return count;
}

std::vector<std::string> RecordingRenderBackend::WidgetOrder() const {
    std::vector<std::string> order;
    for (const WidgetDraw& piece : _last.widgets) {
        // Compared with the previous name only: pieces A, A, B, A give A, B, A.
        if (order.empty() || order.back() != piece.object) {
            order.push_back(piece.object);
        }
    }
    return order;
}

std::vector<std::string> RecordingRenderBackend::LabelTexts() const {
    std::vector<std::string> texts;
    for (const WorldLabelDraw& label : _last.labels) {
        texts.push_back(label.text.text);
    }
    return texts;
}

}  // namespace volley
