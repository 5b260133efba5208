/*
 * Holds a script of pointer events and hands them out as they fall due. The gesture methods come
 * down to Schedule, which appends to _script, and Drag and Tap are put together from the simpler
 * ones. Poll delivers the due entries and then removes them. It goes through the script in the
 * order of scheduling and does not sort by time.
 */
#include "platform/headless/scripted_input.h"

#include <algorithm>

#include "platform/scene/time.h"

namespace volley {
namespace {

// Frame times are sums of floats; an event at 0.5 s is due in the frame that ends at 0.4999999.
constexpr double TimeTolerance = 1e-6;

// The caller names the event type for both kinds of pointer, and the pointer's touch flag picks
// one.
InputEvent Make(InputEventType mouse, InputEventType touch, const Vector2& position, ScriptPointer pointer) {
    return InputEvent{pointer.touch ? touch : mouse, position, pointer.id};
}

}  // namespace

void ScriptedInput::Schedule(ScriptTime when, const InputEvent& event) {
    _script.push_back(Entry{when, event});
}

void ScriptedInput::Press(ScriptTime when, const Vector2& position, ScriptPointer pointer) {
    Schedule(when, Make(InputEventType::MouseDown, InputEventType::TouchDown, position, pointer));
}

void ScriptedInput::Move(ScriptTime when, const Vector2& position, ScriptPointer pointer) {
    Schedule(when, Make(InputEventType::PointerMove, InputEventType::TouchMove, position, pointer));
}

void ScriptedInput::Release(ScriptTime when, const Vector2& position, ScriptPointer pointer) {
    Schedule(when, Make(InputEventType::MouseUp, InputEventType::TouchUp, position, pointer));
}

void ScriptedInput::Cancel(ScriptTime when, const Vector2& position, int fingerId) {
    Schedule(when, InputEvent{InputEventType::TouchCancel, position, fingerId});
}

void ScriptedInput::Drag(double start, const Vector2& from, const Vector2& to, double duration, int steps,
                         ScriptPointer pointer) {
    Press(ScriptTime::At(start), from, pointer);
    // With zero or negative steps there is still one move, so the pointer reaches `to` before the
    // release.
    const int count = std::max(1, steps);
    for (int i = 1; i <= count; ++i) {
        // A drag from 1.0 s lasting 0.4 s in 4 steps moves at 1.1, 1.2, 1.3 and 1.4 s, a quarter
        // of the way each time. The release is also due at 1.4 s and follows the last move because
        // it is scheduled after it.
        const double t = static_cast<double>(i) / count;
        const Vector2 position = from + (to - from) * static_cast<float>(t);
        Move(ScriptTime::At(start + duration * t), position, pointer);
    }
    Release(ScriptTime::At(start + duration), to, pointer);
}

void ScriptedInput::Tap(double time, const Vector2& position, ScriptPointer pointer) {
    Press(ScriptTime::At(time), position, pointer);
    Release(ScriptTime::At(time), position, pointer);
}

void ScriptedInput::Poll(std::vector<InputEvent>& events) {
    const double now = Time::realtimeSinceStartup();
    const long long frame = Time::frameCount();
    auto due = [&](const Entry& entry) {
        // Tests for "at or before", so an entry whose frame passed without a poll is delivered by
        // the next one.
        return entry.when.byFrame ? entry.when.frame <= frame : entry.when.seconds <= now + TimeTolerance;
    };
    for (const Entry& entry : _script) {
        if (due(entry)) {
            events.push_back(entry.event);
        }
    }
    // The time and the frame were read once above, so this removes exactly the entries just
    // delivered.
    std::erase_if(_script, due);
}

}  // namespace volley
