/*
 * Collects what a scene shows into a RenderFrame and passes it to the back end. Renderers and
 * labels sit in two lists, and each member stores its own index there, which makes joining and
 * leaving constant-time. EndFrame rebuilds the one reused frame: settings first, then the members
 * seen through the main camera, then the widgets, which need no camera. The lists hold plain
 * pointers, so a member must leave before it is destroyed.
 */
#include "platform/render/render_world.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/particles_at.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/widget_painter.h"
#include "platform/ui/widget_walker.h"

namespace volley {
namespace {

// Members keep their place in the list, so leaving is a swap with the last member.
template <class T, class IndexOf>
void AddMember(std::vector<T*>& list, T& member, IndexOf indexOf) {
    // An index of zero or more means the member is already listed, so joining twice adds no
    // duplicate.
    if (indexOf(member) >= 0) {
        return;
    }
    indexOf(member) = static_cast<int>(list.size());
    list.push_back(&member);
}

template <class T, class IndexOf>
void RemoveMember(std::vector<T*>& list, T& member, IndexOf indexOf) {
    const int index = indexOf(member);
    if (index < 0) {
        return;
    }
    // Removing A from [A, B, C] puts C in slot 0, gives C index 0 and shortens the list to [C, B].
    // When the member is itself the last, it is first given its own index again, which is why the
    // -1 must be written at the end.
    T* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    indexOf(*last) = index;
    list.pop_back();
    indexOf(member) = -1;
}

}  // namespace

void RenderWorld::Join(Renderer& renderer) {
    AddMember(_renderers, renderer, [](Renderer& r) -> int& { return r._worldIndex; });
}
void RenderWorld::Leave(Renderer& renderer) {
    RemoveMember(_renderers, renderer, [](Renderer& r) -> int& { return r._worldIndex; });
}
void RenderWorld::JoinLabel(Text& label) {
    AddMember(_labels, label, [](Text& t) -> int& { return t._worldIndex; });
}
void RenderWorld::LeaveLabel(Text& label) {
    RemoveMember(_labels, label, [](Text& t) -> int& { return t._worldIndex; });
}

void RenderWorld::AddRenderer(RenderFrame& frame, const Renderer& renderer) const {
    if (renderer.material() == nullptr) {
        return;
    }
    switch (renderer.kind()) {
        case Renderer::Kind::Mesh: {
            const MeshId mesh = static_cast<const MeshRenderer&>(renderer).mesh();
            InstanceBatch* batch = nullptr;
            // Batches are matched by mesh and by material pointer, so two materials with equal
            // values still make two batches. Batches kept from the previous frame are found here
            // too and refilled without a new allocation.
            for (InstanceBatch& candidate : frame.batches) {
                if (candidate.mesh == mesh && candidate.material == renderer.material()) {
                    batch = &candidate;
                    break;
                }
            }
            if (batch == nullptr) {
                frame.batches.push_back(InstanceBatch{mesh, renderer.material(), {}});
                batch = &frame.batches.back();
            }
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
        // The particles come from a ParticleSystem found through the renderer; without one, or
        // when it is not playing, nothing is added.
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

void RenderWorld::AddLabel(RenderFrame& frame, const Camera& camera, const Text& label) const {
    if (label.text().empty()) {
        return;
    }
    const Vector3 world = label.gameObject()->position();
    const Vector3 screen = camera.WorldToScreenPoint(world);
    // Written as a negation so that a NaN depth, for which every comparison is false, is rejected
    // along with points nearer than the near plane.
    if (!(screen.z > camera.nearClipPlane())) {
        return;
    }
    const float pixels = label.fontSize() * UiScale();
    // The rectangle only has to be centred on the point, as the text is centred inside it. With 20
    // pixels of font height it is 160 wide and starts 80 left of and 10 below the point.
    const float width = pixels * 8.0f;
    const Rect rect{screen.x - width * 0.5f, screen.y - pixels * 0.5f, width, pixels};
    frame.labels.push_back(WorldLabelDraw{
        world, screen, TextDraw{label.text(), rect, pixels, TextAlign::Center, label.color()}});
}

void RenderWorld::BuildFrame(RenderFrame& frame) const {
    frame.Clear();
    frame.viewportWidth = Screen::width();
    frame.viewportHeight = Screen::height();
    // Clear leaves these two as they were, so they are reset here; otherwise a frame built without
    // a pipeline would keep the previous one's values.
    frame.msaaSamples = 1;
    frame.renderScale = 1.0f;
    if (const RenderPipelineSettings* pipeline = QualitySettings::renderPipeline()) {
        frame.msaaSamples = pipeline->msaaSampleCount;
        frame.renderScale = pipeline->renderScale;
    }
    const Camera* camera = Camera::main();
    // Without a camera the matrices keep their earlier values, and hasCamera, which Clear set to
    // false, tells the reader to ignore them.
    if (camera != nullptr) {
        frame.hasCamera = true;
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        frame.cameraPosition = camera->gameObject()->position();
        for (const Renderer* renderer : _renderers) {
            AddRenderer(frame, *renderer);
        }
        for (const Text* label : _labels) {
            AddLabel(frame, *camera, *label);
        }
    }
    if (owner() != nullptr) {
        WalkWidgets(*owner(), _widgets);
        PaintWidgets(_widgets, owner()->Service<EventSystem>(), frame.widgets);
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
