#!/usr/bin/env bash
# Sharp and smooth scaling of the real game on both painters. In a window a little over twice
# the picture, sharp shows it at exactly twice its size, every pixel a 2×2 block, black bars all
# round; smooth fills the window's width, blending neighbouring pixels.
# usage: scaling.sh ZORBLE WM_CLOSE SHOT_DIR
set -euo pipefail
zorble=$1 wmclose=$2 shots=$3
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
export ZORBLE_E2E_SCREEN=1700x1300x24
on_own_display "$0" "$@"
mkdir -p "$shots" "$XDG_CONFIG_HOME/zorble"
trap 'end_game; rm -rf "$XDG_CONFIG_HOME"' EXIT

# Pixels of a window region that are not black.
lit() {  # shot x y w h
  convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 0 \
    -format "%[fx:round(mean*w*h)]" info:
}

# Pixels of the region that differ from a copy made of 2×2 blocks: 0 when every pixel doubled.
unblocky() {  # shot x y w h
  convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage "$shots/$1-picture.png"
  convert "$shots/$1-picture.png" -sample 50% -sample 200% "$shots/$1-blocks.png"
  { compare -metric AE "$shots/$1-picture.png" "$shots/$1-blocks.png" null: 2>&1 || true; } | sed 's/ .*//'
}

for painter in software gpu; do
  for scaling in sharp smooth; do
    name=scaling-$painter-$scaling
    printf 'window = 1650x1250\nscaling = %s\nseen_how_to_play = yes\n' "$scaling" >"$XDG_CONFIG_HOME/zorble/settings.ini"
    if [ "$painter" = gpu ]; then
      ZORBLE_PAINTER=gpu "$zorble" --lang ja & pid=$!
    else
      "$zorble" --lang ja --software & pid=$!
    fi
    win=$(find_window)
    wait_for_picture "$name"
    sleep 3  # the title's fade-in
    shot "$name"
    close_and_expect_zero "$pid"
    size=$(identify -format "%wx%h" "$shots/$name.png")
    [ "$size" = 1650x1250 ] || fail "$name: the window is $size, not 1650x1250"
    if [ "$scaling" = sharp ]; then
      # 1600×1200 at (25, 25).
      bars=$(($(lit "$name" 0 0 1650 25) + $(lit "$name" 0 1225 1650 25) + $(lit "$name" 0 0 25 1250) +
              $(lit "$name" 1625 0 25 1250)))
      blocks=$(unblocky "$name" 25 25 1600 1200)
      echo "$name: lit bar pixels $bars, pixels off the 2x2 blocks $blocks"
      [ "$bars" -eq 0 ] && [ "$blocks" -eq 0 ] || fail "$name: not whole pixels doubled inside black bars"
    else
      # 1650×1238 at (0, 6).
      bars=$(($(lit "$name" 0 0 1650 6) + $(lit "$name" 0 1244 1650 6)))
      edges=$(($(lit "$name" 0 6 1 1238) + $(lit "$name" 1649 6 1 1238)))
      blocks=$(unblocky "$name" 0 6 1650 1238)
      echo "$name: lit bar pixels $bars, lit edge pixels $edges, pixels off the 2x2 blocks $blocks"
      [ "$bars" -eq 0 ] && [ "$edges" -gt 1000 ] && [ "$blocks" -gt 100000 ] ||
        fail "$name: not the whole width, blended"
    fi
  done
done
echo "e2e: sharp and smooth scaling on both painters"
