#pragma once
// A finger that code moves instead of a hand: keyboard and controller play press, move and release it
// on the screen, and it reaches the game as one more touch, after the events of the real back end it
// wraps. So the event system's selection, the touch source and the launcher behind them treat it exactly
// as a finger: a press on the touch panel aims, a release there launches, a tap on a button clicks it.
//
// Press while down moves the finger; Move and Release without a press do nothing; Tap is a press and
// a release at one point (the input system gives them two frames). Positions are screen pixels, y from
// the bottom. Main thread only.
#include <vector>

#include "platform/input/input_backend.h"

namespace volley {

class VirtualPointer : public InputBackend {
  public:
    // Far above the ids a back end gives real fingers (the smallest free ones), so the two never meet.
    static constexpr int FingerId = 64;

    // `inner` (not owned; may be null) is polled first.
    explicit VirtualPointer(InputBackend* inner = nullptr) : _inner(inner) {}

    void Press(const Vector2& position);
    void Move(const Vector2& position);
    void Release();
    // Lifts the finger as a cancelled touch: nothing is clicked or launched.
    void Cancel();
    void Tap(const Vector2& position);

    bool isDown() const { return _down; }
    const Vector2& position() const { return _position; }

    void Poll(std::vector<InputEvent>& events) override;

  private:
    void Queue(InputEventType type);

    InputBackend* _inner = nullptr;
    std::vector<InputEvent> _queued;
    Vector2 _position{0.0f};
    bool _down = false;
};

}  // namespace volley
