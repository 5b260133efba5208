#pragma once
// The window's debug overlay (F3; off by default): frames per second, where the frame's time went
// (update, physics, drawing), the balls in flight and the draw calls of the last frame. It is made of
// widgets on a canvas above the scene's, so the scene's own painter draws it; it is made when first
// shown in a scene and hidden, not destroyed, when switched off. Main thread only.
#include <array>

namespace volley {

class Engine;
class GameObject;
class Scene;
class Text;

struct DebugFigures {
    double framesPerSecond = 0.0;
    double updateMilliseconds = 0.0;
    double physicsMilliseconds = 0.0;
    double drawMilliseconds = 0.0;
    int ballsInFlight = 0;
    int drawCalls = 0;
};

class DebugOverlay {
  public:
    static constexpr const char* ObjectName = "DebugOverlay";

    // After a frame: takes the frame's figures; shows them when `shown`.
    void AfterFrame(Engine& engine, double realFrameSeconds, int drawCalls, bool shown);
    const DebugFigures& figures() const { return _figures; }

  private:
    void Make(Scene& scene);

    DebugFigures _figures;
    double _fpsSeconds = 0.0;
    int _fpsFrames = 0;
    int _sceneReloads = -1;  // the engine's reload count when the widgets were made
    GameObject* _root = nullptr;
    std::array<Text*, 3> _lines{};
};

}  // namespace volley
