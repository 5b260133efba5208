/*
 * Finds out which extra balls were collected during a frame and draws a fading disc where each one
 * was. BeforeFrame must run ahead of the game's frame to list the pickups, the event handler
 * compares that list with what is still active, and AfterFrame places, colours and ages the discs.
 * The flashes live in a vector whose finished entries are used again. The widgets belong to the
 * scene, so their pointers are dropped when it is reloaded.
 */
#include "app/pickup_flash.h"

#include <algorithm>

#include "app/core/game_view.h"
#include "app/window_widgets.h"
#include "game/board/items_generator.h"
#include "game/board/pickupable_ball.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace volley {
namespace {

// Above the heads-up display (1), below the pause panel (3).
constexpr int FlashSortOrder = 2;
// The disc's diameter in world units as it starts and ends.
constexpr float StartSize = 0.5f;
constexpr float EndSize = 2.2f;

}  // namespace

PickupFlash::PickupFlash() {
    // The event is given this object's address, so the destructor must unsubscribe before that
    // address goes stale.
    PickupableBall::PickedUpBallEvent.Subscribe(this, &PickupFlash::OnPickedUpBall);
}

PickupFlash::~PickupFlash() {
    PickupableBall::PickedUpBallEvent.Unsubscribe(this, &PickupFlash::OnPickedUpBall);
}

int PickupFlash::showing() const {
    // Finished flashes stay in the vector for reuse, so its size is not the number showing.
    return static_cast<int>(std::count_if(_flashes.begin(), _flashes.end(),
                                          [](const Flash& flash) { return flash.age < FlashSeconds; }));
}

void PickupFlash::BeforeFrame(Engine& engine) {
    _pickups.clear();
    if (!engine.HasScene()) {
        return;
    }
    // The count starts at -1 so that it differs from the engine's on the first frame. Flashes are
    // cleared together with the root because each holds a pointer to a disc under it.
    if (engine.reloads() != _sceneReloads) {
        _sceneReloads = engine.reloads();
        _root = nullptr;  // the old widgets went with the old scene
        _flashes.clear();
    }
    const GameView view = GameView::Of(engine.scene());
    if (view.generator == nullptr) {
        return;
    }
    for (Item* item : view.generator->GetActiveItemsList()) {
        if (item->GetData().Type == ItemType::PickupableBall) {
            // The position is copied now, so the flash needs nothing from the item's later
            // position.
            _pickups.emplace_back(item, item->gameObject()->position());
        }
    }
}

// The event does not say which ball was taken, so every listed pickup that is no longer active
// counts as collected.
void PickupFlash::OnPickedUpBall() {
    for (const auto& [item, where] : _pickups) {
        const bool gone = !item->gameObject()->activeInHierarchy();
        // With two pickups in one frame the event comes twice, and the second call finds the first
        // pickup gone as well. A flash of age zero at the same place shows that it has been dealt
        // with already.
        const bool flashing = std::any_of(_flashes.begin(), _flashes.end(), [&where = where](const Flash& f) {
            return f.age == 0.0f && f.world == where;
        });
        if (gone && !flashing) {
            // A finished entry keeps its disc, so using it again saves making another widget.
            auto reuse = std::find_if(_flashes.begin(), _flashes.end(),
                                      [](const Flash& flash) { return flash.age >= FlashSeconds; });
            if (reuse == _flashes.end()) {
                _flashes.push_back(Flash{});
                reuse = _flashes.end() - 1;
            }
            reuse->world = where;
            reuse->age = 0.0f;
        }
    }
}

void PickupFlash::AfterFrame(Engine& engine) {
    const Camera* camera = Camera::main();
    if (!engine.HasScene() || camera == nullptr || _flashes.empty()) {
        return;
    }
    const Material* material = MaterialLibrary::Instance().Find("PickupMaterial");
    const Color colour = material != nullptr ? material->color : Color{0.6f, 1.0f, 0.8f, 1.0f};
    for (Flash& flash : _flashes) {
        // The disc is hidden, not destroyed, and waits for the entry's next use.
        if (flash.age >= FlashSeconds) {
            if (flash.disc != nullptr) {
                flash.disc->SetActive(false);
            }
            continue;
        }
        // The canvas is made at the first flash after a scene load, so a scene without pickups
        // collected gets none.
        if (_root == nullptr) {
            _root = MakeOverlayCanvas(engine.scene(), ObjectName, FlashSortOrder);
        }
        if (flash.disc == nullptr) {
            flash.disc = MakePanel(*_root, "PickupFlashDisc", Vector2(0.0f), Vector2(0.0f), colour);
        }
        // Halfway, at an age of 0.175 s, t is 0.5 and the size is 0.5 + 1.7 * 0.75 = 1.775 units,
        // already three quarters of the growth.
        const float t = flash.age / FlashSeconds;
        // Fast at first, easing out, as a flash of light spreads.
        const float size = StartSize + (EndSize - StartSize) * (1.0f - (1.0f - t) * (1.0f - t));
        const Vector3 centre = camera->WorldToScreenPoint(flash.world);
        // Projects a second point one diameter along x and takes the distance on screen, so the
        // disc follows the camera's scale.
        const float pixels =
            std::abs(camera->WorldToScreenPoint(flash.world + Vector3(size, 0.0f, 0.0f)).x - centre.x);
        // A disc: a rounded square whose corners are half its side, anchored at the screen's corner.
        auto* rect = flash.disc->GetComponent<RectTransform>();
        rect->SetOffsetMin(Vector2(centre.x - pixels * 0.5f, centre.y - pixels * 0.5f));
        rect->SetOffsetMax(Vector2(centre.x + pixels * 0.5f, centre.y + pixels * 0.5f));
        auto* graphic = flash.disc->GetComponent<Graphic>();
        // Light at first, in the pickup's colour as it fades.
        const float light = 1.0f - t;
        // At t = 0 every channel is 1, which is white, with alpha 0.95; towards t = 1 the colour
        // reaches the pickup's own while alpha falls to 0.
        graphic->SetColor(Color{colour.r + (1.0f - colour.r) * light, colour.g + (1.0f - colour.g) * light,
                                colour.b + (1.0f - colour.b) * light, 0.95f * (1.0f - t)});
        graphic->SetCornerRadius(pixels);  // the painter limits it to half the side
        flash.disc->SetActive(true);
        // Ageing comes after drawing, so a new flash is first shown at its starting size.
        flash.age += Time::deltaTime();
    }
}

}  // namespace volley
