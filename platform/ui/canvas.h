#pragma once
// A user-interface canvas: draws the widgets of its object's tree while it is enabled.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Canvas : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("sortOrder", &Canvas::_sortOrder);
    }
    int sortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

  private:
    int _sortOrder = 0;
};

}  // namespace volley
