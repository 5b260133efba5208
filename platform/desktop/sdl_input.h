#pragma once
// The desktop input back end: SDL mouse and finger events turned into the engine's pointer events, in
// the order they came, with positions in drawable pixels and y counted from the bottom (the camera's
// screen coordinates, also on high-DPI screens where the window's size is smaller than its pixels).
// Mouse buttons: SDL's left, middle and right are buttons 0, 2 and 1. Fingers keep one small id each
// while they are down. SDL's mouse events made up from touches are dropped: the input system already
// lets the first finger drive mouse button 0.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/input/input_backend.h"

union SDL_Event;

namespace volley {

class SdlInput : public InputBackend {
  public:
    // The window's size in screen units and its drawable size in pixels, for the conversion.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Takes the pointer events among SDL's; returns whether the event was one.
    bool Handle(const SDL_Event& event);
    void Poll(std::vector<InputEvent>& events) override;

  private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float x, float y) const;
    int FingerId(std::int64_t finger, bool release);

    std::vector<InputEvent> _queued;
    std::unordered_map<std::int64_t, int> _fingers;
    int _windowWidth = 1, _windowHeight = 1, _drawableWidth = 1, _drawableHeight = 1;
};

}  // namespace volley
