#pragma once
// The flash of a collected pickup: where an extra ball was picked up, a light disc in the pickup's
// colour grows and fades for FlashSeconds of game time. The pickup reports only that it was collected,
// so the window keeps where the pickups on the field are before each frame and flashes those that
// went during it. Made of widgets on a canvas of its own (window_widgets.h), below every panel.
// Main thread only.
#include <vector>

#include "platform/core/math.h"

namespace volley {

class Engine;
class GameObject;
class Item;
class Scene;

class PickupFlash {
  public:
    static constexpr float FlashSeconds = 0.35f;
    static constexpr const char* ObjectName = "PickupFlash";

    PickupFlash();
    ~PickupFlash();
    PickupFlash(const PickupFlash&) = delete;
    PickupFlash& operator=(const PickupFlash&) = delete;

    void BeforeFrame(Engine& engine);
    void AfterFrame(Engine& engine);
    // Flashes showing now.
    int showing() const;

  private:
    struct Flash {
        Vector3 world{0.0f};
        float age = 0.0f;
        GameObject* disc = nullptr;
    };
    void OnPickedUpBall();

    int _sceneReloads = -1;
    GameObject* _root = nullptr;
    std::vector<std::pair<Item*, Vector3>> _pickups;  // on the field before the frame
    std::vector<Flash> _flashes;
};

}  // namespace volley
