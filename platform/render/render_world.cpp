/*
 * Turns a scene's enabled renderers into a RenderFrame and hands it to the back end. EndFrame
 * calls BuildFrame, which takes the screen size, quality and camera first, then sends each member
 * through AddRenderer, and lets the overlay add its draws last. Mesh renderers are grouped by mesh
 * and material, with _lastBatch carrying a guess from one renderer to the next.
 */
#include "platform/render/render_world.h"

#include <cmath>

#include "platform/core/member_list.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/particles_at.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace volley {

void RenderWorld::Join(Renderer& renderer) {
    // The renderer remembers its own place in the list through _worldIndex, so Leave need not
    // search; Join and Leave must name the same field.
    AddMember(_renderers, renderer, [](Renderer& r) -> int& { return r._worldIndex; });
}
void RenderWorld::Leave(Renderer& renderer) {
    RemoveMember(_renderers, renderer, [](Renderer& r) -> int& { return r._worldIndex; });
}

void RenderWorld::AddRenderer(RenderFrame& frame, const Renderer& renderer) const {
    if (renderer.material() == nullptr) {
        return;
    }
    switch (renderer.kind()) {
        case Renderer::Kind::Mesh: {
            const MeshId mesh = static_cast<const MeshRenderer&>(renderer).mesh();
            // Renderers of one batch mostly follow each other in the list (a volley's balls joined one
            // after another): the last renderer's batch is tried first.
            InstanceBatch* batch = nullptr;
            // The hint may come from an earlier or a different frame, so its range, mesh and
            // material are all checked; a stale one only costs the search below. For cube, cube,
            // sphere, cube in one material, the second cube hits batch 0, the sphere opens batch
            // 1, and the last cube misses the hint and finds 0 by searching.
            if (_lastBatch < frame.batches.size() && frame.batches[_lastBatch].mesh == mesh &&
                frame.batches[_lastBatch].material == renderer.material()) {
                batch = &frame.batches[_lastBatch];
            } else {
                for (std::size_t i = 0; i < frame.batches.size(); ++i) {
                    if (frame.batches[i].mesh == mesh && frame.batches[i].material == renderer.material()) {
                        batch = &frame.batches[i];
                        _lastBatch = i;
                        break;
                    }
                }
            }
            if (batch == nullptr) {
                // The size before push_back is the new batch's index. The pointer is taken only
                // afterwards, because growing the vector may move its elements.
                _lastBatch = frame.batches.size();
                frame.batches.push_back(InstanceBatch{mesh, renderer.material(), {}});
                batch = &frame.batches.back();
            }
            // Colour is stored per instance, so renderers with colours of their own still share a
            // batch.
            batch->instances.push_back(MeshInstance{renderer.gameObject()->localToWorld(), renderer.color()});
            break;
        }
        case Renderer::Kind::Line: {
            const auto& line = static_cast<const LineRenderer&>(renderer);
            if (line.positionCount() >= 2) {
                frame.lines.push_back(
                    LineDraw{line.positions(), line.startWidth(), line.endWidth(), renderer.color()});
            }
            break;
        }
        case Renderer::Kind::Particles:
            AddParticles(frame, renderer);
            break;
    }
}

void RenderWorld::AddParticles(RenderFrame& frame, const Renderer& renderer) const {
    const auto* system = renderer.GetComponent<ParticleSystem>();
    if (system == nullptr || !system->isPlaying()) {
        return;
    }
    AppendParticlesAt(*system, system->time(), renderer.gameObject()->position(), renderer.color(),
                      frame.particles);
}

void RenderWorld::BuildFrame(RenderFrame& frame) const {
    frame.Clear();
    // The screen and the quality of the engine that runs this world's scene.
    Engine* engine = owner() != nullptr ? owner()->engine() : nullptr;
    const Display& display = engine != nullptr ? Screen::Of(*engine) : Display::Headless();
    frame.viewportWidth = display.width();
    frame.viewportHeight = display.height();
    frame.msaaSamples = 1;
    frame.renderScale = 1.0f;
    // Without an engine of its own the world asks the free function, which follows the thread's
    // active engine or its settings without one; the display above falls back to the fixed
    // headless one instead.
    const RenderPipelineSettings* pipeline =
        engine != nullptr ? QualitySettings::Of(*engine).renderPipeline() : QualitySettings::renderPipeline();
    if (pipeline != nullptr) {
        frame.msaaSamples = pipeline->msaaSampleCount;
        frame.renderScale = pipeline->renderScale;
    }
    const Camera* camera = owner() != nullptr ? Camera::main(*owner()) : nullptr;
    if (camera != nullptr) {
        frame.hasCamera = true;
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        frame.cameraPosition = camera->gameObject()->position();
        for (const Renderer* renderer : _renderers) {
            AddRenderer(frame, *renderer);
        }
    }
    // Runs without a camera too, so the overlay can still draw when no renderer was added.
    if (_overlay != nullptr) {
        _overlay->AddTo(frame, camera);
    }
}

void RenderWorld::EndFrame() {
    if (_backend == nullptr) {
        return;
    }
    BuildFrame(_frame);
    _backend->Draw(_frame);
}

void AttachRenderWorld(Scene& scene, RenderBackend* backend) {
    scene.AddService(std::make_unique<RenderWorld>(backend));
}

}  // namespace volley
