#pragma once
// After a lost WebGL context came back, every GL object of before is gone, and so is every extension
// that was switched on. emscripten's GL layer does not know that: it keeps its tables from GL names to
// the browser's objects, its cached strings and the note that it switched the context's extensions on.
// ResetWebGlContextState forgets all of that for the context `handle` and switches the extensions on
// again, so that a renderer built next starts as on a new context. Call it once the old renderer is
// gone. Browser only.
namespace volley::web {

void ResetWebGlContextState(long handle);

}  // namespace volley::web
