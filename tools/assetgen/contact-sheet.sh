#!/bin/sh
# contact-sheet.sh IMAGE_DIR OUT.png: every image of the game on a checkerboard, labelled with
# its name and size, in one picture. Big strips are shown scaled down; the label keeps the true size.
set -eu
dir=$1
out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$dir"/*.png; do
  name=$(basename "$f")
  size=$(identify -format '%wx%h' "$f")
  convert -size 300x300 pattern:checkerboard -scale 1000% -crop 300x300+0+0 +repage \
    \( "$f" -resize '300x300>' \) -gravity center -composite \
    "$tmp/$name"
  echo "$tmp/$name" >> "$tmp/list"
  printf '%s\n%s\n' "$name" "$size" > "$tmp/$name.label"
done
mkdir -p "$(dirname "$out")"
args=""
while read -r f; do
  n=$(basename "$f")
  args="$args -label $(echo "$n $(cat "$f.label" | tail -1)" | tr ' ' '_') $f"
done < "$tmp/list"
# shellcheck disable=SC2086
montage $args -font "M-PLUS-2-Bold" -pointsize 14 -tile 8x -geometry 300x300+6+6 \
  -background '#30303a' -fill white "$out"
