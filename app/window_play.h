#pragma once
// What the window adds to a game beyond the mouse: keyboard and controller play through a virtual
// finger, and the debug overlay (what a player sees is in the scene). Attach it to the window once; the
// window's pump hands it the events, and the front end calls BeforeFrame and AfterFrame around each engine
// step. With `scripted` (a script or the autoplayer plays) keys and controllers do not play, F3 still works.
// A window hidden or minimised during play comes back on the pause panel, as a phone game does, rather
// than in the middle of a volley (not in scripted runs, which play the same frames as headless).
#include "app/debug_overlay.h"
#include "app/pointer_play.h"
#include "platform/desktop/sdl_play_controls.h"
#include "platform/input/virtual_pointer.h"

namespace volley {

class DesktopWindow;
class Engine;

class WindowPlay {
  public:
    WindowPlay(DesktopWindow& window, bool scripted);
    WindowPlay(const WindowPlay&) = delete;
    WindowPlay& operator=(const WindowPlay&) = delete;

    // The player's input: the window's mouse and fingers followed by the virtual finger.
    InputBackend& input() { return _pointer; }
    void BeforeFrame(Engine& engine);
    void AfterFrame(Engine& engine, double realFrameSeconds);

    PointerPlay& play() { return _play; }
    const DebugOverlay& overlay() const { return _overlay; }
    bool debugShown() const { return _debug; }

  private:
    bool OnEvent(const SDL_Event& event);

    DesktopWindow& _window;
    bool _scripted;
    VirtualPointer _pointer;
    SdlPlayControls _controls;
    PointerPlay _play;
    DebugOverlay _overlay;
    bool _debug = false;
};

}  // namespace volley
