#pragma once
// The speed-up made visible: while the game runs faster than normal (the speed-up of a long volley,
// time scale 2), a badge under the heads-up display's top bar reads "x2"; it goes with the speed-up.
// Made in code on a canvas just above the heads-up display's and below every panel. Main thread only.
namespace volley {

class Engine;
class GameObject;
class Text;

class SpeedBadge {
  public:
    static constexpr const char* ObjectName = "SpeedBadge";

    void AfterFrame(Engine& engine);
    bool shown() const { return _shown; }

  private:
    int _sceneReloads = -1;
    GameObject* _root = nullptr;
    Text* _label = nullptr;
    bool _shown = false;
};

}  // namespace volley
