/*
 * Compares the pickups remembered at the end of the last frame with what is still active when a
 * pickup event arrives, and draws a spreading, fading disc for those gone. LateUpdate draws and
 * ages the flashes, then rebuilds _pickups, which OnPickedUpBall reads during the next frame. A
 * flash runs while its age is below _seconds; from then on its entry and disc are free for reuse.
 */
#include "game/fx/pickup_flash.h"

#include <algorithm>
#include <cmath>

#include "game/board/items_generator.h"
#include "game/board/pickupable_ball.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace volley {

void PickupFlash::OnEnable() {
    PickupableBall::PickedUpBallEvent.Subscribe(this, &PickupFlash::OnPickedUpBall);
}

void PickupFlash::OnDisable() {
    PickupableBall::PickedUpBallEvent.Unsubscribe(this, &PickupFlash::OnPickedUpBall);
    // The discs go with this object; a flash does not come back with it.
    for (Flash& flash : _flashes) {
        // An age of _seconds marks the flash finished: showing() no longer counts it, and a later
        // LateUpdate switches its disc off.
        flash.age = _seconds;
    }
    // These positions would be stale after re-enabling; until LateUpdate refills the list, an
    // event finds nothing to flash.
    _pickups.clear();
}

int PickupFlash::showing() const {
    return static_cast<int>(std::count_if(_flashes.begin(), _flashes.end(),
                                          [this](const Flash& flash) { return flash.age < _seconds; }));
}

void PickupFlash::OnPickedUpBall() {
    for (const auto& [item, where] : _pickups) {
        const bool gone = !item->gameObject()->activeInHierarchy();
        // Two pickups in one frame raise two events, and both walk the whole list. A flash still
        // at age 0 in the same place was started by the earlier event, so the later one adds no
        // duplicate. Exact comparison works because world is a copy of where.
        const bool flashing = std::any_of(_flashes.begin(), _flashes.end(), [&where = where](const Flash& f) {
            return f.age == 0.0f && f.world == where;
        });
        if (gone && !flashing) {
            auto reuse = std::find_if(_flashes.begin(), _flashes.end(),
                                      [this](const Flash& flash) { return flash.age >= _seconds; });
            if (reuse == _flashes.end()) {
                _flashes.push_back(Flash{});
                // push_back may reallocate, so the iterator is taken afresh from the new end.
                reuse = _flashes.end() - 1;
            }
            reuse->world = where;
            reuse->age = 0.0f;
        }
    }
}

void PickupFlash::LateUpdate() {
    for (Flash& flash : _flashes) {
        // Drawing before ageing shows a new flash at age 0 first. The test also keeps _seconds
        // above 0 and t below 1 in Show.
        if (flash.age < _seconds) {
            Show(flash);
            flash.age += Time::deltaTime();
        } else if (flash.disc != nullptr && flash.disc->activeSelf()) {
            flash.disc->SetActive(false);
        }
    }
    _pickups.clear();
    _board->GetActiveItems(_items);
    for (Item* item : _items) {
        if (item->GetData().Type == ItemType::PickupableBall) {
            _pickups.emplace_back(item, item->gameObject()->position());
        }
    }
}

void PickupFlash::Show(Flash& flash) {
    const Camera* camera = Camera::main();
    // With no main camera nothing is drawn, though LateUpdate still ages the flash.
    if (camera == nullptr) {
        return;
    }
    const Material* material = MaterialLibrary::Instance().Find(_material);
    const Color colour = material != nullptr ? material->color : Color{0.6f, 1.0f, 0.8f, 1.0f};
    if (flash.disc == nullptr) {
        flash.disc = scene()->CreateObject("PickupFlashDisc", gameObject());
        auto* rect = flash.disc->AddComponent<RectTransform>();
        rect->SetAnchorMin(Vector2(0.0f));
        rect->SetAnchorMax(Vector2(0.0f));
        rect->SetRaycastTarget(false);
        flash.disc->AddComponent<Graphic>();
    }
    const float t = flash.age / _seconds;
    // Fast at first, easing out, as a flash of light spreads.
    const float size = _startSize + (_endSize - _startSize) * (1.0f - (1.0f - t) * (1.0f - t));
    const Vector3 centre = camera->WorldToScreenPoint(flash.world);
    // The width in pixels is the horizontal screen distance to a point size units along world x;
    // abs keeps it positive when that axis runs leftwards on screen.
    const float pixels =
        std::abs(camera->WorldToScreenPoint(flash.world + Vector3(size, 0.0f, 0.0f)).x - centre.x);
    // A disc: a rounded square whose corners are half its side, anchored at the screen's corner.
    auto* rect = flash.disc->GetComponent<RectTransform>();
    rect->SetOffsetMin(Vector2(centre.x - pixels * 0.5f, centre.y - pixels * 0.5f));
    rect->SetOffsetMax(Vector2(centre.x + pixels * 0.5f, centre.y + pixels * 0.5f));
    auto* graphic = flash.disc->GetComponent<Graphic>();
    // Light at first, in the pickup's colour as it fades.
    const float light = 1.0f - t;
    // At t = 0 the disc is white with alpha 0.95; at t = 0.5 a red of 0.6 gives 0.8, with alpha
    // 0.475.
    graphic->SetColor(Color{colour.r + (1.0f - colour.r) * light, colour.g + (1.0f - colour.g) * light,
                            colour.b + (1.0f - colour.b) * light, 0.95f * (1.0f - t)});
    graphic->SetCornerRadius(pixels);  // the painter limits it to half the side
    flash.disc->SetActive(true);
}

}  // namespace volley
