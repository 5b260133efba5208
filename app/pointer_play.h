#pragma once
// Keyboard and controller play through a virtual finger (virtual_pointer.h), so every rule of a real
// touch holds unchanged: the aim ray, the aim line, the selection of the touch panel, the clicks of
// buttons.
//
// In play (no panel open):
// - Left / Right turn the aim by StepDegrees (fine: FineStepDegrees) and a stick aims along its lean;
//   the finger is put down on the touch surface AimReach units from the waiting ball, in the aimed
//   direction, and follows the aim while it is held. A fresh aim starts from the launcher's current
//   direction, which carries over from volley to volley. Angles count from straight up the field, to
//   the right positive, within +-MaxDegrees.
// - Confirm lifts the finger (putting it down at the aim first when it is not down): the volley leaves.
// - Back taps the back-to-finish button when it is shown; Pause taps the pause button.
// A panel is the top-most shown canvas whose own rectangle catches the pointer (pause, settings, game
// over). While one is open the finger is lifted without effect, and the panel's controls (buttons,
// toggles, sliders, in drawing order) take the focus: the first one when the panel opens; Up / Down,
// Next / Previous and, except on a slider, Left / Right move it (wrapping); Left / Right move a slider
// by a tenth of its range (fine: a fiftieth; whole-number sliders by 1); Confirm taps the focused button
// or toggle; Back closes the settings panel or resumes from the pause panel. The game-over view takes no
// Confirm for its first ConfirmDelaySeconds: a player who was launching when the game ended sees the view
// before a key can press Restart.
//
// The pump queues intents as the events come; BeforeFrame carries them out against the scene of the
// coming frame, before the engine steps it. Main thread only.
#include <vector>

#include "platform/input/play_intent.h"
#include "platform/input/virtual_pointer.h"

namespace volley {

class GameObject;
class Scene;
class Selectable;

class PointerPlay {
  public:
    static constexpr float StepDegrees = 2.0f;
    static constexpr float FineStepDegrees = 0.5f;
    static constexpr float MaxDegrees = 80.0f;
    static constexpr float AimReach = 4.0f;
    static constexpr double ConfirmDelaySeconds = 0.5;

    explicit PointerPlay(VirtualPointer& pointer) : _pointer(pointer) {}

    void Queue(const PlayIntent& intent) { _intents.push_back(intent); }
    void BeforeFrame(Scene& scene);

    float aimDegrees() const { return _degrees; }

  private:
    void UpdateFocus(Scene& scene);
    void OnPanel(Scene& scene, const PlayIntent& intent);
    void InPlay(Scene& scene, const PlayIntent& intent);
    void MoveFocus(Scene& scene, int step);
    // Puts the finger down at the aimed point (or moves it there); false when no ball waits to aim.
    bool AimAt(Scene& scene);
    void TapObject(Scene& scene, const char* name);

    VirtualPointer& _pointer;
    std::vector<PlayIntent> _intents;
    float _degrees = 0.0f;
    const Scene* _scene = nullptr;
    GameObject* _panel = nullptr;
    std::vector<Selectable*> _controls;
    double _confirmFrom = 0.0;  // unscaled time from which the open panel takes Confirm
};

}  // namespace volley
