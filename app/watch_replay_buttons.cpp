/*
 * Activates each button named in WatchReplayButtons that the scene has and subscribes the callback
 * to its clicks; missing ones are skipped, and a repeated call subscribes again.
 */
#include "app/watch_replay_buttons.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_driver.h"

namespace volley {

void ShowWatchReplayButtons(Scene& scene, const std::function<void()>& pressed) {
    for (const char* name : WatchReplayButtons) {
        GameObject* object = UiDriver::FindByName(scene, name);
        Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
        if (button != nullptr) {
            object->SetActive(true);
            button->onClick.Subscribe(pressed);
        }
    }
}

}  // namespace volley
