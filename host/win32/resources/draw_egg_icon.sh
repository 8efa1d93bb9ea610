#!/usr/bin/env bash
# Draws the program icon, a golden egg, with ImageMagick and writes cascalux.ico (16 to 256
# pixels). The .ico is committed; run this only to change the drawing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
convert=/usr/bin/convert
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The egg: a wider lower half and a taller upper half around one centre, a soft shadow, a shine.
"$convert" -size 256x256 xc:none \
    -fill '#00000055' -draw 'ellipse 132,150 84,92 0,180' -draw 'ellipse 132,150 84,116 180,360' \
    -fill '#f5b700' -stroke '#7a5200' -strokewidth 6 \
    -draw 'ellipse 128,146 84,92 0,180' -draw 'ellipse 128,146 84,116 180,360' \
    -stroke none -draw 'rectangle 47,140 209,150' \
    -fill '#ffe27a' -draw 'ellipse 100,96 20,34 0,360' \
    -fill '#fff6d0' -draw 'ellipse 96,84 8,14 0,360' \
    "$work/egg.png"
"$convert" "$work/egg.png" -depth 8 -define icon:auto-resize=256,48,32,16 cascalux.ico
