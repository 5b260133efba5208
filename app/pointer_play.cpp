/*
 * Turns queued intents into touches of the virtual pointer. BeforeFrame first has UpdateFocus find
 * the open panel and its usable controls, then sends each intent to OnPanel or InPlay and looks
 * again, since one intent may change what the next one meets. In play, AimAt turns the kept angle
 * into a screen point and holds the finger there until Confirm releases it. On a panel the focus
 * itself lives in the event system; this class keeps only the list it moves through.
 */
#include "app/pointer_play.h"

#include <algorithm>
#include <cmath>

#include "app/game_view.h"
#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/session/ui_viewer_game_over.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/widget_walker.h"

namespace volley {
namespace {

constexpr float DegreesPerRadian = 57.2957795f;

// The root counts as under itself, so a control on the panel object is found too.
bool IsUnder(const GameObject* object, const GameObject* root) {
    for (; object != nullptr; object = object->parent()) {
        if (object == root) {
            return true;
        }
    }
    return false;
}

Selectable* ControlOf(GameObject& object) {
    if (auto* button = object.GetComponent<Button>()) {
        return button;
    }
    if (auto* toggle = object.GetComponent<Toggle>()) {
        return toggle;
    }
    return object.GetComponent<Slider>();
}

Vector2 CentreOf(const Selectable& control) {
    const auto* rect = control.gameObject()->GetComponent<RectTransform>();
    return rect != nullptr ? rect->ScreenRect().center() : Vector2(0.0f);
}

}  // namespace

void PointerPlay::UpdateFocus(Scene& scene) {
    std::vector<WidgetEntry> widgets;
    WalkWidgets(scene, widgets);
    GameObject* panel = nullptr;
    // Widgets are listed in drawing order, so walking backwards meets the top-most canvas first.
    for (auto it = widgets.rbegin(); it != widgets.rend() && panel == nullptr; ++it) {
        const auto* canvas = it->object->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->isActiveAndEnabled() && it->rect->isActiveAndEnabled() &&
            it->rect->raycastTarget()) {
            panel = it->object;
        }
    }
    std::vector<Selectable*> controls;
    if (panel != nullptr) {
        for (const WidgetEntry& entry : widgets) {
            Selectable* control = IsUnder(entry.object, panel) ? ControlOf(*entry.object) : nullptr;
            if (control != nullptr && control->IsInteractable()) {
                controls.push_back(control);
            }
        }
    }
    EventSystem* events = scene.Service<EventSystem>();
    const Selectable* focused = events != nullptr ? events->focused() : nullptr;
    // Closing a panel or changing the scene counts as a change too; the confirm delay then falls
    // back to 0.
    const bool opened = panel != _panel || &scene != _scene;
    _scene = &scene;
    _panel = panel;
    if (opened) {
        const bool gameOver = panel != nullptr && panel->GetComponent<UIViewerGameOver>() != nullptr;
        // A game-over view first seen at 12.0 takes Confirm from 12.5 on; other panels take it at
        // once.
        _confirmFrom = gameOver ? Time::unscaledTime() + ConfirmDelaySeconds : 0.0;
    }
    _controls = std::move(controls);
    if (events == nullptr) {
        return;
    }
    // With no panel open the list is empty, so play runs without a focus. On an open panel a focus
    // that is still usable stays; one that vanished or was disabled goes to the first control.
    if (_controls.empty()) {
        events->SetFocused(nullptr);
    } else if (opened || std::find(_controls.begin(), _controls.end(), focused) == _controls.end()) {
        events->SetFocused(_controls.front());
    }
}

void PointerPlay::BeforeFrame(Scene& scene) {
    UpdateFocus(scene);
    if (_panel != nullptr) {
        _pointer.Cancel();  // a panel came over a held aim: it neither aims nor launches
    }
    std::vector<PlayIntent> intents;
    // The batch is swapped out first, so an intent queued while it is carried out waits for the
    // next frame and cannot disturb the loop.
    intents.swap(_intents);
    for (const PlayIntent& intent : intents) {
        if (_panel != nullptr) {
            OnPanel(scene, intent);
        } else {
            InPlay(scene, intent);
        }
        UpdateFocus(scene);
    }
}

void PointerPlay::MoveFocus(Scene& scene, int step) {
    EventSystem* events = scene.Service<EventSystem>();
    if (events == nullptr || _controls.empty()) {
        return;
    }
    const auto at = std::find(_controls.begin(), _controls.end(), events->focused());
    const int count = static_cast<int>(_controls.size());
    const int index = at == _controls.end() ? 0 : static_cast<int>(at - _controls.begin());
    // Adding count before the second remainder keeps the index from going negative: with 3
    // controls, a step of -1 from 0 gives 2.
    events->SetFocused(_controls[static_cast<std::size_t>(((index + step) % count + count) % count)]);
}

void PointerPlay::OnPanel(Scene& scene, const PlayIntent& intent) {
    EventSystem* events = scene.Service<EventSystem>();
    const Selectable* focused = events != nullptr ? events->focused() : nullptr;
    // Stays null unless the focus is on a slider, and then Left and Right move the focus instead
    // of a value.
    auto* slider = focused != nullptr ? focused->gameObject()->GetComponent<Slider>() : nullptr;
    using K = PlayIntent::Kind;
    switch (intent.kind) {
        case K::Left:
        case K::Right:
            if (slider != nullptr) {
                const float range = slider->maxValue() - slider->minValue();
                // On a slider from 0 to 1 a step is 0.1, or 0.02 when fine; whole-number sliders
                // ignore fine.
                const float step = slider->wholeNumbers() ? 1.0f : range / (intent.fine ? 50.0f : 10.0f);
                slider->SetValue(slider->value() + (intent.kind == K::Left ? -step : step));
            } else {
                MoveFocus(scene, intent.kind == K::Left ? -1 : 1);
            }
            break;
        case K::Up:
        case K::Previous:
            MoveFocus(scene, -1);
            break;
        case K::Down:
        case K::Next:
            MoveFocus(scene, 1);
            break;
        case K::Confirm:
            // A Confirm that comes before the delay is over is dropped, not kept for later. On a
            // slider it does nothing.
            if (focused != nullptr && slider == nullptr && Time::unscaledTime() >= _confirmFrom) {
                _pointer.Tap(CentreOf(*focused));
            }
            break;
        case K::Back:
            // Back leaves a panel the way it came: the settings close, the pause panel resumes.
            if (_panel->name() == "SettingsPanel") {
                TapObject(scene, "CloseSettingsButton");
            } else if (_panel->name() == "PausePanel") {
                TapObject(scene, "ResumeButton");
            }
            break;
        default:
            break;
    }
}

bool PointerPlay::AimAt(Scene& scene) {
    const GameView view = GameView::Of(scene);
    Camera* camera = Camera::main();
    // There is nothing to aim while no ball waits or a volley is being shot; the finger is then
    // left as it is.
    if (view.launcher == nullptr || view.launcher->currentBall() == nullptr || view.launcher->IsShooting() ||
        camera == nullptr) {
        return false;
    }
    const float radians = _degrees / DegreesPerRadian;
    const Vector3 ball = view.launcher->currentBall()->gameObject()->position();
    // Angle 0 points along +z and positive angles turn towards +x: 30 degrees puts the target 2
    // units to the side and about 3.46 up the field.
    const Vector3 target = ball + Vector3(std::sin(radians), 0.0f, std::cos(radians)) * AimReach;
    const Vector3 screen = camera->WorldToScreenPoint(target);
    // A held finger is moved, not pressed again, so turning the aim stays one continuous touch.
    if (_pointer.isDown()) {
        _pointer.Move(Vector2(screen.x, screen.y));
    } else {
        _pointer.Press(Vector2(screen.x, screen.y));
    }
    return true;
}

void PointerPlay::TapObject(Scene& scene, const char* name) {
    GameObject* object = UiDriver::FindByName(scene, name);
    Selectable* control = object != nullptr ? ControlOf(*object) : nullptr;
    if (control != nullptr && control->IsInteractable()) {
        _pointer.Tap(CentreOf(*control));
    }
}

void PointerPlay::InPlay(Scene& scene, const PlayIntent& intent) {
    using K = PlayIntent::Kind;
    // While the finger is down, _degrees already is the current aim and must not be read back.
    if (!_pointer.isDown() && (intent.kind == K::Left || intent.kind == K::Right)) {
        // A fresh aim goes on from where the last one (mouse, keys or stick) left the launcher.
        const GameView view = GameView::Of(scene);
        if (view.launcher != nullptr) {
            const Vector3& direction = view.launcher->shootDirection();
            // A launcher without a direction on the field plane has no angle to give, so the last
            // one stays.
            if (direction.x != 0.0f || direction.z != 0.0f) {
                _degrees = std::atan2(direction.x, direction.z) * DegreesPerRadian;
            }
        }
    }
    switch (intent.kind) {
        case K::Left:
        case K::Right: {
            const float step = intent.fine ? FineStepDegrees : StepDegrees;
            // The step is cut at the limit: from 79 degrees a step of 2 ends at 80.
            _degrees =
                std::clamp(_degrees + (intent.kind == K::Left ? -step : step), -MaxDegrees, MaxDegrees);
            AimAt(scene);
            break;
        }
        case K::Aim:
            // A stick leaning back counts as level: (1, -0.5) gives 90 degrees, cut to 80, and
            // straight back gives 0.
            _degrees = std::clamp(
                std::atan2(intent.direction.x, std::max(0.0f, intent.direction.y)) * DegreesPerRadian,
                -MaxDegrees, MaxDegrees);
            AimAt(scene);
            break;
        case K::Confirm:
            // With the finger up, AimAt puts it down first; if it cannot, nothing is released and
            // no volley leaves.
            if (_pointer.isDown() || AimAt(scene)) {
                _pointer.Release();
            }
            break;
        case K::Back:
            TapObject(scene, "BackToFinish");
            break;
        case K::Pause:
            TapObject(scene, "PauseButton");
            break;
        default:
            break;
    }
}

}  // namespace volley
