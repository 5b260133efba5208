/*
 * Enters a renderer in its scene's render world on enabling and removes it on disabling; without a
 * world, neither does anything.
 */
#include "platform/render/renderer.h"

#include "platform/render/render_world.h"

namespace volley {

void Renderer::OnEnable() {
    if (RenderWorld* world = RenderWorld::Of(scene())) {
        world->Join(*this);
    }
}

void Renderer::OnDisable() {
    if (RenderWorld* world = RenderWorld::Of(scene())) {
        world->Leave(*this);
    }
}

}  // namespace volley
