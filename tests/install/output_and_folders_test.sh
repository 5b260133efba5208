#!/usr/bin/env bash
# What only a real process shows: output to a full disk (/dev/full), and the folders chosen from the
# environment (relative XDG variables ignored, no HOME).
# Usage: output_and_folders_test.sh VOLLEY
set -euo pipefail
volley=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$root"

# A full disk: the save commands fail, with one line, instead of leaving an empty file behind.
set +e
message=$(echo '{"Round": 3}' | "$volley" save encode 2>&1 >/dev/full)
status=$?
set -e
[ "$status" -eq 1 ] || fail "save encode to a full disk exited $status"
[ "$message" = "volley: cannot write the output (disk full, or the pipe closed?)" ] || fail "encode said: $message"
# Input that never ends is refused once it passes any record's size.
set +e
message=$("$volley" save encode </dev/zero 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "save encode of /dev/zero exited $status"
[ "$message" = "volley: the input is larger than 16777216 bytes; not a save record" ] || fail "encode said: $message"
echo '{"Round": 3}' | "$volley" save encode >"$root/save" || fail "save encode failed"
set +e
message=$("$volley" save decode "$root/save" 2>&1 >/dev/full)
status=$?
set -e
[ "$status" -eq 1 ] || fail "save decode to a full disk exited $status"
set +e
"$volley" --headless --seconds 0 --report - --data-dir "$root/d0" --config-dir "$root/c0" >/dev/full 2>/dev/null
status=$?
set -e
[ "$status" -eq 1 ] || fail "a report to a full disk exited $status"

# Relative XDG variables are ignored: the files go below HOME, nothing into the current folder.
mkdir "$root/home" "$root/here"
(cd "$root/here" && HOME="$root/home" XDG_DATA_HOME=data XDG_CONFIG_HOME=config "$volley" --headless --seconds 1)
[ -z "$(ls -A "$root/here")" ] || fail "files were written into the current folder: $(ls -A "$root/here")"
[ -d "$root/home/.local/share/volley" ] || fail "no data folder below HOME"
[ -f "$root/home/.config/volley/prefs.json" ] || fail "no preference file below HOME"

# Without HOME, the game says where it writes.
message=$(cd "$root/here" && env -u HOME XDG_DATA_HOME="$root/xdg-data" XDG_CONFIG_HOME="$root/xdg-config" \
  "$volley" --headless --seconds 0 2>&1)
expected="volley: HOME is not set; the game keeps its data in $root/xdg-data/volley and its preferences in $root/xdg-config/volley"
# (the log's own warnings may follow: a first launch finds no save)
grep -qxF "$expected" <<<"$message" || fail "without HOME: $message"
echo "output and folders as expected"
