#!/usr/bin/env bash
# A data folder and a preference folder that cannot be written (a file stands where each folder should
# be, which holds for every user, root included): the run still finishes, says once that progress is
# not being saved, and exits 0.
# Usage: unwritable_folders_test.sh VOLLEY
set -euo pipefail
volley=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
touch "$root/data" "$root/config"
set +e
"$volley" --headless --autoplay --seed 7 --seconds 30 --data-dir "$root/data/volley" \
  --config-dir "$root/config/volley" 2>"$root/err"
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$root/err" >&2; echo "FAIL: exited $status" >&2; exit 1; }
for what in Progress Preferences Analytics; do
  count=$(grep -c "$what cannot be saved to $root" "$root/err" || true)
  [ "$count" -eq 1 ] || { cat "$root/err" >&2; echo "FAIL: said $count times that $what is not saved" >&2; exit 1; }
done
if grep -q "Exception" "$root/err"; then cat "$root/err" >&2; echo "FAIL: an exception was logged" >&2; exit 1; fi
echo "an unwritable disk costs no play"
