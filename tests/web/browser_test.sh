#!/usr/bin/env bash
# Plays the browser build in headless Chromium: the test script named (browser_test.mjs by default) on
# the page folder; exit 77 (skipped) when there is no browser build, Chromium or node. Installs
# playwright-core into tests/web/node_modules from the lock file when it is missing (it drives the
# system's Chromium and downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/../.."
page=build/web/page
for need in "$page/volley.wasm:the browser build (tests/web/build_web.sh)" \
            "/usr/bin/chromium:Chromium (apt-get install chromium)"; do
    if [ ! -e "${need%%:*}" ]; then
        echo "skipped: no ${need#*:}"
        exit 77
    fi
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "skipped: node and npm are not installed (apt-get install nodejs npm)"
    exit 77
fi
if [ ! -e tests/web/node_modules/playwright-core/package.json ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "tests/web/${1:-browser_test.mjs}" "$page"
