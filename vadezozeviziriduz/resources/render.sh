#!/usr/bin/env bash
# Renders the window's pictures from their SVG sources: the two tool-button
# pictures (46x32) and the program icon (48x48; for Windows also as an .ico
# of 48, 32 and 16 pixels, from the PNG). The background stays
# transparent, as a button picture's background colour is on the original.
# Needs ImageMagick; run after editing an SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
for picture in execute cancel program; do
  convert -background none "$picture.svg" "PNG32:$picture.png"
done
convert program.png -define icon:auto-resize=48,32,16 program.ico
