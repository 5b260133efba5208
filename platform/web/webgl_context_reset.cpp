/*
 * Swaps emscripten's JavaScript tables of GL objects and cached strings for empty ones, then runs
 * its extension setup again on the given context.
 */
#include "platform/web/webgl_context_reset.h"

#include <emscripten/emscripten.h>

namespace volley::web {
namespace {

// clang-format off
EM_JS(void, volley_webgl_reset, (int handle), {
    ["buffers", "programs", "framebuffers", "renderbuffers", "textures", "shaders", "vaos", "queries",
     "samplers", "transformFeedbacks", "syncs", "uniforms"].forEach(function(table) {
        // A table that this emscripten build lacks is skipped, not created.
        if (Array.isArray(GL[table])) GL[table] = [];
    });
    if (GL.programInfos) GL.programInfos = {};
    GL.stringCache = {};
    if (GL.stringiCache) GL.stringiCache = {};
    var context = GL.contexts[handle];
    if (context) {
        // initExtensions returns at once while this flag is set, so it is cleared first.
        context.initExtensionsDone = false;
        GL.initExtensions(context);
    }
});
// clang-format on

}  // namespace

void ResetWebGlContextState(long handle) {
    volley_webgl_reset(static_cast<int>(handle));
}

}  // namespace volley::web
