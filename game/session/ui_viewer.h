#pragma once
// Base of the session's views (the heads-up display and the game-over view): a view is visible exactly
// when its canvas is enabled. ShowView and HideView are also operations for scene bindings.
#include "platform/core/assert.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/canvas.h"

namespace volley {

class UIViewer : public Component {
  public:
    void ShowView() { TheCanvas().SetEnabled(true); }
    void HideView() { TheCanvas().SetEnabled(false); }
    bool IsActive() const { return TheCanvas().enabled(); }
    void Validate() const override { RequireField(_canvas != nullptr, "_canvas"); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_canvas", &UIViewer::_canvas)
            .Method("ShowView", &UIViewer::ShowView)
            .Method("HideView", &UIViewer::HideView);
    }

  protected:
    UIViewer() = default;
    UIViewer(const UIViewer& other) = default;

  private:
    Canvas& TheCanvas() const {
        VOLLEY_ASSERT(_canvas != nullptr, Describe() + " has no _canvas");
        return *_canvas;
    }

    Canvas* _canvas = nullptr;
};

}  // namespace volley
