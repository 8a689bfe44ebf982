#!/bin/sh
# contact-sheet.sh IMAGE_DIR OUT.png: every image of the game on a checkerboard, labelled with
# its name and true size, in one picture. Big pictures are shown scaled down to fit a tile.
set -eu
dir=$1
out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$dir"/*.png; do
  name=$(basename "$f" .png)
  size=$(identify -format '%wx%h' "$f")
  convert -size 300x300 pattern:checkerboard \
    \( "$f" -resize '300x300>' \) -gravity center -composite \
    \( -background '#30303a' -fill white -font M-PLUS-2-Bold -pointsize 16 \
       -size 300x44 -gravity center label:"$name.png\n$size" \) -append \
    "$tmp/$name.png"
done
mkdir -p "$(dirname "$out")"
montage "$tmp"/*.png -tile 8x -geometry +6+6 -background '#30303a' "$out"
echo "contact sheet: $out"
