#!/usr/bin/env bash
# Draws the program's icon (a white "Z" on a rounded blue tile) at 16, 20, 24, 32 and 48 pixels (the title bar's
# icon at 100, 125, 150 and 200 % scaling, and the large icon) and packs them into zandrel.ico. Run it by hand after
# changing the drawing; the .ico is committed, so the build needs no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Drawn at 256 pixels, then scaled down; the 16-pixel size gets heavier bars of its own so
# that the letter stays readable.
draw() {
    local out="$1" letter="$2"
    convert -size 256x256 xc:none \
        -fill '#1E6FD9' -stroke '#1757AD' -strokewidth 6 -draw 'roundrectangle 8,8 247,247 48,48' \
        -stroke none -fill white -draw "polygon $letter" \
        "$out"
}
draw "$scratch/big.png" '60,56 196,56 196,90 108,166 196,166 196,200 60,200 60,166 148,90 60,90'
draw "$scratch/small.png" '48,44 208,44 208,100 124,156 208,156 208,212 48,212 48,156 132,100 48,100'
convert "$scratch/big.png" -filter Lanczos -resize 48x48 "$scratch/48.png"
convert "$scratch/big.png" -filter Lanczos -resize 32x32 "$scratch/32.png"
convert "$scratch/small.png" -filter Lanczos -resize 24x24 "$scratch/24.png"
convert "$scratch/small.png" -filter Lanczos -resize 20x20 "$scratch/20.png"
convert "$scratch/small.png" -filter Lanczos -resize 16x16 "$scratch/16.png"
convert "$scratch/16.png" "$scratch/20.png" "$scratch/24.png" "$scratch/32.png" "$scratch/48.png" -strip zandrel.ico
echo "wrote $(pwd)/zandrel.ico"
