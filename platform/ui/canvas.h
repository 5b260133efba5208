#pragma once
// A user-interface canvas: draws the widgets of its object's tree while it is enabled. Enabled canvases
// are listed in their scene's CanvasList, so that finding the widgets walks the canvases' trees and never
// the rest of the scene (a volley's balls).
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"

namespace volley {

class Canvas : public Component {
  public:
    Canvas() = default;
    Canvas(const Canvas& other) : Component(other), _sortOrder(other._sortOrder) {}

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("sortOrder", &Canvas::_sortOrder);
    }
    int sortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class CanvasList;
    int _sortOrder = 0;
    int _listIndex = -1;  // place in the scene's canvas list, -1 when not in it
};

// The enabled canvases of a scene, in no particular order; made on a canvas's first enable.
class CanvasList : public SceneService {
  public:
    static CanvasList* Of(const Scene* scene) { return scene ? scene->Service<CanvasList>() : nullptr; }

    void Join(Canvas& canvas);
    void Leave(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return _canvases; }

  private:
    std::vector<Canvas*> _canvases;
};

}  // namespace volley
