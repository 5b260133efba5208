#!/usr/bin/env bash
# Installs the build into a temporary prefix (the tree that the packages hold) and plays from there:
# the program finds its data beside itself, with no path of the build compiled in.
# Usage: installed_tree_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in bin/volley share/volley/scenes/main.json share/applications/volley.desktop \
            share/icons/hicolor/scalable/apps/volley.svg share/icons/hicolor/48x48/apps/volley.png \
            share/icons/hicolor/256x256/apps/volley.png share/metainfo/com.volley.game.metainfo.xml \
            share/man/man6/volley.6 share/doc/volley/LICENSE; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done

# Played from somewhere else than the build, with fresh folders.
cd "$root"
"$prefix/bin/volley" --headless --seconds 1 --data-dir "$root/data" --config-dir "$root/config" \
  --report "$root/report.json" || fail "the installed game did not run"
grep -q '"frames": 60' "$root/report.json" || fail "the installed game did not run its frames"
[ "$("$prefix/bin/volley" --version)" = "volley $version" ] || fail "--version is not volley $version"
"$prefix/bin/volley" --help | grep -qF "$prefix/share/volley/scenes/main.json" ||
  fail "--help does not show the installed scene"

# Moved away from its data, the program says so in one line and exits 2.
mkdir "$root/elsewhere"
cp "$prefix/bin/volley" "$root/elsewhere/volley"
set +e
message=$("$root/elsewhere/volley" --headless --seconds 1 --data-dir "$root/data" --config-dir "$root/config" 2>&1)
status=$?
set -e
[ "$status" -eq 2 ] || fail "a program without its data folder exited $status"
[ "$message" = "volley: cannot find the game's data folder (looked in $root/share/volley); name it with --assets DIR" ] ||
  fail "unexpected message: $message"
# ... and --assets names it.
"$root/elsewhere/volley" --headless --seconds 0 --assets "$prefix/share/volley" --data-dir "$root/data" \
  --config-dir "$root/config" || fail "--assets did not find the data"
echo "installed tree plays"
