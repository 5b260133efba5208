#!/usr/bin/env python3
"""The browser build's font, cut down to what the glyph atlas bakes: every character of the scene's
texts and of the numbers the game writes has its glyph, and each glyph is the full font's own (same
outline and advance), so that the page draws what the desktop draws. Exit 77 (skipped) without the
browser build or fontTools. Usage: font_coverage_test.py SOURCE_DIR WEB_BUILD_DIR"""
import json
import sys
from pathlib import Path

source, build = Path(sys.argv[1]), Path(sys.argv[2])
cut = build / "page-assets" / "DejaVuSans-Bold-ascii.ttf"
full = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
try:
    from fontTools.ttLib import TTFont
except ImportError:
    print("skipped: fontTools is not installed (apt-get install fonttools)")
    sys.exit(77)
if not cut.exists() or not full.exists():
    print(f"skipped: no browser build ({cut}); tests/web/build_web.sh makes it")
    sys.exit(77)


def texts(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "text" and isinstance(value, str):
                yield value
            else:
                yield from texts(value)
    elif isinstance(node, list):
        for value in node:
            yield from texts(value)


scene = json.loads((source / "app/scenes/main.json").read_text())
wanted = set("".join(texts(scene))) | set("0123456789-+x%.,:/ ")
# The atlas bakes printable ASCII (32..126) and draws '?' for the rest: a scene text outside it would
# show as '?' on every platform.
outside = sorted(c for c in wanted if not 32 <= ord(c) <= 126)
failures = [f"scene text characters the glyph atlas cannot draw: {outside}"] if outside else []

cut_font, full_font = TTFont(cut), TTFont(full)
cut_map, full_map = cut_font.getBestCmap(), full_font.getBestCmap()
for code in range(32, 127):
    if code not in cut_map:
        failures.append(f"no glyph for {chr(code)!r}")
        continue
    cut_glyph, full_glyph = cut_font["glyf"][cut_map[code]], full_font["glyf"][full_map[code]]
    cut_glyph.expand(cut_font["glyf"])
    full_glyph.expand(full_font["glyf"])
    same_outline = cut_glyph.getCoordinates(cut_font["glyf"])[0] == full_glyph.getCoordinates(full_font["glyf"])[0]
    same_advance = cut_font["hmtx"][cut_map[code]] == full_font["hmtx"][full_map[code]]
    if not (same_outline and same_advance):
        failures.append(f"the glyph of {chr(code)!r} differs from the full font's")
for name in ("hhea", "head"):
    for field in ("ascent", "descent", "lineGap", "unitsPerEm"):
        if hasattr(full_font[name], field) and getattr(full_font[name], field) != getattr(cut_font[name], field):
            failures.append(f"{name}.{field} differs from the full font's")

for failure in failures:
    print("FAIL", failure)
print(f"{'ok  ' if not failures else 'FAIL'} {len(wanted)} scene characters, 95 glyphs, "
      f"{cut.stat().st_size} of {full.stat().st_size} bytes")
sys.exit(1 if failures else 0)
