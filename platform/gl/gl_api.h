#pragma once
// The OpenGL entry points the renderer uses: the common subset of OpenGL 3.3 core and OpenGL ES 3.0.
// On the desktop they come through libepoxy, which resolves them for whatever context is current; the
// web build takes them from the browser's WebGL 2 (emscripten's GLES3 headers). Nothing here opens a
// window or makes a context: the caller does that and makes the context current before using the
// renderer.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace volley::gl {

// The first line of every shader: "#version 330 core" on the desktop, "#version 300 es" with default
// precisions on the web. The shader bodies are written once for both.
inline const char* ShaderPrefix() {
#if defined(__EMSCRIPTEN__)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace volley::gl
