#!/usr/bin/env bash
# Replays in the real window: a one-player match played with real keys to its end leaves its
# replay in the player's data folder, and zorble-sim plays that replay to its recorded end;
# zorble --replay watches it (REPLAY mark, P pauses) and a run zorble-sim recorded, each to its
# end and status 0; files it cannot play are one line on stderr and status 2.
# usage: watch.sh ZORBLE ZORBLE_SIM SHOT_DIR
set -euo pipefail
zorble=$1 sim=$2 shots=$3
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
on_own_display "$0" "$@"
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d "${TMPDIR:-/tmp}/zorble-watch.XXXXXX")
trap 'end_game; rm -rf "$XDG_CONFIG_HOME" "$work"' EXIT

# The top-left corner where the REPLAY mark stands: its red letters.
mark_red() {  # shot
  convert "$shots/$1.png" -crop 150x40+10+5 +repage -fx 'r > 0.8 && g < 0.4 && b < 0.4 ? 1 : 0' \
    -format "%[fx:round(mean*w*h)]" info:
}

# Waits for a watching zorble to end by itself and expects status 0 (not in a subshell: the
# game is this shell's child).
ends_by_itself() {  # seconds what
  for _ in $(seq $(($1 * 5))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "watching $2 did not end by itself"
  local rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "watching $2 ended with $rc"
}

# --- a one-player match played to its end ------------------------------------------------
"$zorble" --lang ja & pid=$!
win=$(find_window)
wait_for_picture title
sleep 1  # the fade's last steps
tap z  # start
tap z  # one player
tap z  # normal
deadline=$((SECONDS + 300))
until on_result; do
  [ $SECONDS -lt $deadline ] || fail "the one-player match did not end"
  for _ in $(seq 10); do xdotool keydown z; sleep 0.1; xdotool keyup z; sleep 0.1; done
done
kill "$pid"
wait "$pid" || true
pid=""
match=$(ls "$XDG_DATA_HOME"/zorble/replays/*-1p-normal.zrp 2>/dev/null | head -1)
[ -n "$match" ] || fail "no replay of the match in $XDG_DATA_HOME/zorble/replays: $(ls -R "$XDG_DATA_HOME" 2>&1)"
cp "$match" "$shots/match.zrp"  # kept for a look when a later step fails
"$sim" --replay "$match" --no-pixels --trace "$work/trace.jsonl" || fail "zorble-sim does not play the match's replay"
score=$(tail -2 "$work/trace.jsonl" | head -1 | sed -n 's/.*"ScoreP1":\([0-9]*\).*/\1/p')
scene=$(tail -2 "$work/trace.jsonl" | head -1 | sed -n 's/.*"SceneState":\([0-9]*\).*/\1/p')
echo "the match's replay ends on scene $scene with $score points"
[ "$scene" = 2 ] && [ "${score:-0}" -gt 0 ] || fail "the replay does not end on the result with a score"

# --- the match watched: the mark, a pause, and its end --------------------------------------
"$zorble" --replay "$match" & pid=$!
win=$(find_window)
sleep 4
shot watching
[ "$(mark_red watching)" -gt 50 ] || fail "no REPLAY mark"
tap p
sleep 0.5
shot paused-1
sleep 1.5
shot paused-2
[ "$(compare -metric AE "$shots/paused-1.png" "$shots/paused-2.png" null: 2>&1 || true)" = 0 ] ||
  fail "the picture moves while paused"
tap p
tap f
tap f  # x4
ends_by_itself 300 "the match"

# --- a run zorble-sim recorded ---------------------------------------------------------------
{ printf '20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +Z\n25 -Z\n'
  for p in $(seq 240 8 700); do printf '%d +Z\n%d -Z\n' "$p" $((p + 1)); done; } >"$work/keys"
"$sim" --script "$work/keys" --passes 720 --no-pixels --record "$work/run.zrp" || fail "zorble-sim did not record"
"$zorble" --replay "$work/run.zrp" & pid=$!
win=$(find_window)
ends_by_itself 120 "the run"

# --- files it cannot play ---------------------------------------------------------------------
head -c 40 "$work/run.zrp" >"$work/cut.zrp"
for bad in "$work/cut.zrp" "$work/missing.zrp" "$work"; do
  rc=0
  "$zorble" --replay "$bad" 2>"$work/err" || rc=$?
  [ "$rc" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$bad: status $rc, $(cat "$work/err")"
done
echo "e2e: replays watched to their ends"
