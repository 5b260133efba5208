/*
 * Plays the click clip on a press event while the component is enabled: OnEnable subscribes and
 * OnDisable unsubscribes the same method.
 */
#include "game/fx/button_sounds.h"

#include "platform/ui/selectable.h"

namespace volley {

void ButtonSounds::OnEnable() {
    Selectable::PressedEvent.Subscribe(this, &ButtonSounds::OnPressed);
}

void ButtonSounds::OnDisable() {
    Selectable::PressedEvent.Unsubscribe(this, &ButtonSounds::OnPressed);
}

void ButtonSounds::OnPressed() {
    if (_clickClip != nullptr && _audioSource != nullptr) {
        _audioSource->PlayOneShot(_clickClip, ClickVolume);
    }
}

}  // namespace volley
