#!/usr/bin/env bash
# The GPU painter in a real window. Under Xvfb the GL renderer is a software one, where the
# game paints in software; ZORBLE_PAINTER=gpu keeps the GPU path. A short two-player match
# is played on it (both swords hammering), and its title must look like the software painter's.
# usage: gpu.sh ZORBLE WM_CLOSE SHOT_DIR
set -euo pipefail
zorble=$1 wmclose=$2 shots=$3
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
on_own_display "$0" "$@"
mkdir -p "$shots"
rm -f "$shots"/gpu-*.png "$shots"/software-*.png
trap 'end_game; rm -rf "$XDG_CONFIG_HOME"' EXIT

# Root mean square difference of two shots over all channels, 0..1 (compare fails when they
# differ at all).
rmse() { { compare -metric RMSE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }

# The title, once its fade-in is over: the same still picture on both painters.
title() {  # painter
  wait_for_picture "$1-title"
  sleep 3
  shot "$1-title"
}

# --- the software painter's title, the picture to match ---------------------------------
"$zorble" --lang ja --software & pid=$!
win=$(find_window)
title software
close_and_expect_zero "$pid"

# --- the GPU painter: the title, then a short match with both swords hammering -----------
ZORBLE_PAINTER=gpu "$zorble" --lang ja 2>"$shots/gpu-stderr.txt" & pid=$!
win=$(find_window)
title gpu
tap z     # start
tap Down  # two players
tap z
# A busy machine can lose a key: two players are asked for again until the scores show.
for _ in $(seq 10); do
  sleep 4  # the ready countdown
  shot gpu-match-start
  [ "$(ink gpu-match-start 0 0 280 80)" -gt 50 ] && break
  tap z
done
# Both hammer for a while (a Shift pressed while the other is held does not reach the game,
# so they take turns).
for _ in $(seq 25); do
  for k in 62 50; do
    xdotool keydown $k
    sleep 0.1
    xdotool keyup $k
    sleep 0.1
  done
done
# Something passing over a score (a burst, a flying piece) can hide its outline for a moment: the match
# is shot again a few times until both scores show.
for _ in $(seq 5); do
  shot gpu-match
  [ "$(ink gpu-match 0 0 280 80)" -gt 50 ] && [ "$(ink gpu-match 520 0 280 80)" -gt 50 ] && break
  sleep 0.5
done
close_and_expect_zero "$pid"
if grep -q "painting in software" "$shots/gpu-stderr.txt"; then fail "the GPU painter was not used"; fi

# The painters differ only in filtering and rounding.
rmse=$(rmse gpu-title software-title)
echo "title, GPU against software painter: RMSE $rmse"
awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }' || fail "the GPU painter's title differs from the software one (RMSE $rmse)"
# The match: a busy picture, not the title's, with both scores drawn.
sd=$(convert "$shots/gpu-match.png" -format "%[fx:standard_deviation]" info:)
far=$(rmse gpu-match gpu-title)
left=$(ink gpu-match 0 0 280 80)
right=$(ink gpu-match 520 0 280 80)
echo "match on the GPU painter: deviation $sd, RMSE from the title $far, score ink $left and $right"
awk -v s="$sd" -v f="$far" 'BEGIN { exit !(s > 0.1 && f > 0.05) }' && [ "$left" -gt 50 ] && [ "$right" -gt 50 ] ||
  fail "the match was not drawn on the GPU painter"
echo "e2e: a match played on the GPU painter"
