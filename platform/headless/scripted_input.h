#pragma once
// Headless input: a script of pointer events (press, move, release at screen positions) that fall due at
// given times or frames. It is a back end like the window's: its events go through the same input state
// and user-interface event system as a player's, so a test or the autoplayer presses, drags and releases
// exactly as a finger or the mouse would.
//
// Times are real seconds since the engine started (Time::realtimeSinceStartup()); an event is delivered
// in the first frame that begins at or after its time. Frames are Time::frameCount() numbers (the first
// frame is 1). Events due in the same frame are delivered in the order they were scheduled. A release
// scheduled for the frame of its press reaches the game one frame later (the input state never shows a
// press and its release in the same frame).
#include <vector>

#include "platform/input/input_backend.h"

namespace volley {

// Which pointer a scripted event is for: a mouse button or a finger.
struct ScriptPointer {
    bool touch = false;
    int id = 0;  // the mouse button, or the finger id
    static ScriptPointer Mouse(int button = 0) { return {false, button}; }
    static ScriptPointer Finger(int fingerId) { return {true, fingerId}; }
};

// When a scripted event falls due.
struct ScriptTime {
    bool byFrame = false;
    double seconds = 0.0;
    long long frame = 0;
    static ScriptTime At(double seconds) { return {false, seconds, 0}; }
    static ScriptTime Frame(long long frame) { return {true, 0.0, frame}; }
};

class ScriptedInput : public InputBackend {
  public:
    void Press(ScriptTime when, const Vector2& position, ScriptPointer pointer = ScriptPointer::Mouse());
    void Move(ScriptTime when, const Vector2& position, ScriptPointer pointer = ScriptPointer::Mouse());
    void Release(ScriptTime when, const Vector2& position, ScriptPointer pointer = ScriptPointer::Mouse());
    // A touch that the system takes away (it never counts as a release).
    void Cancel(ScriptTime when, const Vector2& position, int fingerId);
    // Press at `from` at `start`, `steps` moves evenly spaced in time and place, the last one reaching
    // `to` at start + duration, then the release at `to` at the same time.
    void Drag(double start, const Vector2& from, const Vector2& to, double duration, int steps,
              ScriptPointer pointer = ScriptPointer::Mouse());
    // Press and release at one point; the release follows in the next frame.
    void Tap(double time, const Vector2& position, ScriptPointer pointer = ScriptPointer::Mouse());
    void Schedule(ScriptTime when, const InputEvent& event);

    std::size_t pending() const { return _script.size(); }
    void Clear() { _script.clear(); }

    void Poll(std::vector<InputEvent>& events) override;

  private:
    struct Entry {
        ScriptTime when;
        InputEvent event;
    };
    std::vector<Entry> _script;
};

}  // namespace volley
