#pragma once
// The per-frame touch and mouse state of a scene, built from a back end's events at the beginning of
// every frame (the scene services' BeginFrame), before anything else of the frame runs; then its pointer
// reader, if any (the user-interface event system, platform/ui/event_system.h), gets the frame's pointer
// presses and releases.
//
// Rules:
// - A touch is Began in its first frame, Moved in frames in which its position changed, Stationary
//   otherwise, Ended or Canceled in the frame it was lifted or taken away, and gone the frame after.
//   Touches are listed in the order they began; the index in the list is not a finger identifier.
// - Mouse button b went down / came up in the frame of its event; it is down from the down frame up to,
//   not including, the up frame.
// - Each frame sees at most one transition per finger and per button: an event that would undo a
//   transition of the same frame (a press and release between two frames) waits for the next frame,
//   and so do the events after it, so a tap is never lost and order is kept.
// - With simulateMouseWithTouches (the default, as on phones) the first finger down also drives mouse
//   button 0 and the pointer position. When the system cancels that finger, button 0 is no longer held
//   but does not come up either: a cancelled touch is never a release.
#include <array>
#include <deque>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/input/touch.h"
#include "platform/scene/scene.h"

namespace volley {

class InputSystem;

// What reads each frame's pointer once the input has built it. The widgets' pointer selection sits
// above the input and registers itself here, so that the input knows no widget.
class PointerReader {
  public:
    virtual ~PointerReader() = default;
    virtual void Process(const InputSystem& input) = 0;

  protected:
    PointerReader() = default;
    PointerReader(const PointerReader&) = default;
    PointerReader& operator=(const PointerReader&) = default;
};

class InputSystem : public SceneService {
  public:
    static constexpr int MouseButtonCount = 3;

    // The back end is not owned; it must outlive the system (it usually outlives every scene).
    explicit InputSystem(InputBackend* backend = nullptr);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The input of the scene played by the engine this thread works with (Engine::ActiveScene), or nullptr.
    static InputSystem* Current();

    void SetBackend(InputBackend* backend) { _backend = backend; }
    // Not owned; it must outlive the system or be taken away first (nullptr).
    void SetPointerReader(PointerReader* reader) { _pointerReader = reader; }
    bool simulateMouseWithTouches() const { return _simulateMouse; }
    void SetSimulateMouseWithTouches(bool simulate) { _simulateMouse = simulate; }

    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return _touches; }
    const Vector2& mousePosition() const { return _mousePosition; }
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;

    // Polls the back end and builds this frame's state; then feeds the pointer reader.
    void BeginFrame() override;
    // Builds the next frame's state from these events (and any still waiting), without a back end.
    void Advance(const std::vector<InputEvent>& events);

  private:
    struct Button {
        bool held = false;
        bool down = false;
        bool up = false;
    };

    void PrepareFrame();
    // False when the event has to wait for the next frame.
    bool Apply(const InputEvent& event);
    Touch* FindTouch(int fingerId);
    bool MouseEventFits(InputEventType type, int button) const;
    void ApplyMouse(InputEventType type, int button, const Vector2& position);

    InputBackend* _backend = nullptr;
    PointerReader* _pointerReader = nullptr;
    std::vector<Touch> _touches;
    std::array<Button, MouseButtonCount> _buttons{};
    Vector2 _mousePosition{0.0f};
    std::deque<InputEvent> _waiting;
    std::vector<InputEvent> _polled;
    bool _simulateMouse = true;
    int _mouseFinger = -1;  // the finger that drives mouse button 0, or -1
};

// The current frame's input of the scene being played (InputSystem::Current()), for game code. Without an
// input system there are no touches and no buttons down.
namespace Input {
int touchCount();
// index from 0 to touchCount() - 1; anything else is a programming error.
Touch GetTouch(int index);
Vector2 mousePosition();
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
}  // namespace Input

}  // namespace volley
