/*
 * Gathers timing figures after each frame and shows them as three lines of text in the scene.
 * Frames are counted over a window of real time, while the other timings are those of the last
 * frame. The widgets belong to the scene, so the pointers to them are dropped when the engine's
 * reload count changes and the widgets are made again on the next shown frame.
 */
#include "app/debug_overlay.h"

#include <cstdio>

#include "app/core/game_view.h"
#include "app/window_widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

// Frames per second are counted over this much real time, so the figure stays readable.
constexpr double FpsWindowSeconds = 0.5;
// Above the settings panel (4), so the overlay is never hidden.
constexpr int OverlaySortOrder = 20;

// Text beyond 127 characters is cut off, not written past the buffer.
std::string Format(const char* format, auto... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, values...);
    return buffer;
}

}  // namespace

void DebugOverlay::Make(Scene& scene) {
    _root = MakeOverlayCanvas(scene, ObjectName, OverlaySortOrder);
    GameObject* box = MakePanel(*_root, "DebugPanel", Vector2(0.01f, 0.78f), Vector2(0.62f, 0.915f),
                                Color{0.0f, 0.0f, 0.0f, 0.7f}, 8.0f);
    const Color light{0.75f, 1.0f, 0.75f, 1.0f};
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        // The lines start at 0.97, 0.65 and 0.33 of the panel's height and are 0.3 tall, so they
        // leave gaps of 0.02 and the last ends at 0.03.
        const float top = 0.97f - 0.32f * static_cast<float>(i);
        _lines[i] = MakeLabel(*box, "DebugLine" + std::to_string(i), Vector2(0.04f, top - 0.3f),
                              Vector2(0.98f, top), 20.0f, light, TextAlign::Left);
    }
}

void DebugOverlay::AfterFrame(Engine& engine, double realFrameSeconds, int drawCalls, bool shown) {
    _fpsSeconds += realFrameSeconds;
    ++_fpsFrames;
    if (_fpsSeconds >= FpsWindowSeconds) {
        // Dividing by the time really gathered, not by the nominal window, keeps the figure right
        // when the last frame overshoots: 30 frames in 0.6 s give 50. Until the first window is
        // full the figure stays 0.
        _figures.framesPerSecond = _fpsFrames / _fpsSeconds;
        _fpsSeconds = 0.0;
        _fpsFrames = 0;
    }
    const FrameTimings& timings = engine.lastFrameTimings();
    _figures.updateMilliseconds = timings.updateSeconds * 1000.0;
    _figures.physicsMilliseconds = timings.physicsSeconds * 1000.0;
    _figures.drawMilliseconds = timings.drawSeconds * 1000.0;
    _figures.drawCalls = drawCalls;
    if (!engine.HasScene()) {
        return;
    }
    Scene& scene = engine.scene();
    // This must come before the hidden case below, which would otherwise use a pointer into the
    // old scene.
    if (engine.reloads() != _sceneReloads) {
        _sceneReloads = engine.reloads();
        _root = nullptr;  // a reload took the old widgets with the old scene
    }
    if (!shown) {
        if (_root != nullptr) {
            _root->SetActive(false);
        }
        return;
    }
    // Counted only while the overlay is shown; when hidden, the figure keeps its last value.
    _figures.ballsInFlight = GameView::Of(scene).BallsInFlight(scene);
    if (_root == nullptr) {
        Make(scene);
    }
    _root->SetActive(true);
    _lines[0]->SetText(Format("%.0f fps", _figures.framesPerSecond));
    _lines[1]->SetText(Format("update %.1f  physics %.1f  draw %.1f ms", _figures.updateMilliseconds,
                              _figures.physicsMilliseconds, _figures.drawMilliseconds));
    _lines[2]->SetText(
        Format("%d balls in flight  %d draw calls", _figures.ballsInFlight, _figures.drawCalls));
}

}  // namespace volley
