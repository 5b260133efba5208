#include "app/speed_badge.h"

#include <cmath>
#include <string>

#include "app/window_widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/adaptive_rect.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

// Above the heads-up display (1), below the pause panel (3).
constexpr int BadgeSortOrder = 2;

}  // namespace

void SpeedBadge::AfterFrame(Engine& engine) {
    if (!engine.HasScene()) {
        return;
    }
    if (engine.reloads() != _sceneReloads) {
        _sceneReloads = engine.reloads();
        _root = nullptr;
        _label = nullptr;
    }
    const float scale = Time::timeScale();
    _shown = scale > 1.0f;
    if (!_shown) {
        if (_root != nullptr) {
            _root->SetActive(false);
        }
        return;
    }
    if (_root == nullptr) {
        _root = MakeOverlayCanvas(engine.scene(), ObjectName, BadgeSortOrder);
        GameObject* face = MakePanel(*_root, "SpeedBadgeFace", Vector2(0.42f, 0.845f), Vector2(0.58f, 0.895f),
                                     Color{0.98f, 0.62f, 0.16f, 0.92f}, 12.0f);
        // A badge of its own proportions over the top of the field: below the HUD's top bar (and a
        // notch) on tall screens, at the top's middle on wide ones, whose HUD sits at the sides.
        auto* layout = face->AddComponent<AdaptiveRect>();
        layout->SetTall(
            {Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f), Vector2(-48.0f, -200.0f), Vector2(48.0f, -152.0f)});
        layout->SetWide(
            {Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f), Vector2(-48.0f, -64.0f), Vector2(48.0f, -16.0f)});
        _label = MakeLabel(*face, "SpeedBadgeText", Vector2(0.0f), Vector2(1.0f), 30.0f,
                           Color{0.1f, 0.06f, 0.02f, 1.0f}, TextAlign::Center);
    }
    _root->SetActive(true);
    _label->SetText("x" + std::to_string(static_cast<int>(std::lround(scale))));
}

}  // namespace volley
