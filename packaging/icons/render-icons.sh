#!/usr/bin/env bash
# Renders the PNG sizes of the icon from volley.svg (needs rsvg-convert, Debian package librsvg2-bin).
# The PNGs are committed, so that building and packaging the game needs no SVG renderer; run this after
# changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "volley-$size.png" volley.svg
done
