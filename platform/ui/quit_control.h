#pragma once
// A control that ends the game: its Quit (bound to a button's click in the scene description) asks the
// engine of its scene to quit, the same way the window's close button does, so every component hears quit
// and the preferences are written. A front end without a way to quit (the browser) leaves its object
// inactive; the window's front end shows it.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class QuitControl : public Component {
  public:
    static constexpr const char* ObjectName = "QuitButton";

    void Quit();

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Method("Quit", &QuitControl::Quit);
    }
};

}  // namespace volley
