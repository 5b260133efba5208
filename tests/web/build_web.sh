#!/usr/bin/env bash
# Compiles the browser build (preset web) when emscripten is there; exit 77 (skipped) when it is not.
# The build folder (build/web) keeps the objects between runs, so a run after a small change is quick;
# emscripten's system libraries come prebuilt with Debian's package.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The build's tools, from cmake/web_packages.txt (./web installs them).
for need in "em++:emscripten" "rsvg-convert:librsvg2-bin" "pyftsubset:fonttools" "brotli:brotli" "zopfli:zopfli"; do
    if ! command -v "${need%%:*}" >/dev/null 2>&1; then
        echo "skipped: ${need#*:} is not installed (apt-get install ${need#*:}, or run ./web)"
        exit 77
    fi
done
# ccache does not know em++'s outputs; the build folder is the cache.
unset CMAKE_CXX_COMPILER_LAUNCHER
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
