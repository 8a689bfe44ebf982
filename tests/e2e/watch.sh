#!/usr/bin/env bash
# zorble --replay in the real window: a run zorble-sim recorded is watched under its REPLAY mark,
# P holds the picture still, and it ends by itself with status 0; files it cannot play are one
# line on stderr and status 2. (play.sh watches a match the window recorded.)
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

# --- a run zorble-sim recorded: the mark, a pause, its end -----------------------------------
{ printf '20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +Z\n25 -Z\n'
  for p in $(seq 240 8 700); do printf '%d +Z\n%d -Z\n' "$p" $((p + 1)); done; } >"$work/keys"
"$sim" --script "$work/keys" --passes 720 --no-pixels --record "$work/run.zrp" || fail "zorble-sim did not record"
"$zorble" --replay "$work/run.zrp" & pid=$!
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
ends_by_itself 120 "the run"

# --- a run with its settings screen opened and closed: the viewer's settings are left alone ----
printf '30 +ESCAPE\n31 -ESCAPE\n60 +ESCAPE\n61 -ESCAPE\n' >"$work/menu-keys"
"$sim" --settings-screen --script "$work/menu-keys" --passes 120 --no-pixels --record "$work/menu.zrp" ||
  fail "zorble-sim did not record the settings screen"
cp "$XDG_CONFIG_HOME/zorble/settings.ini" "$work/settings-before"
"$zorble" --replay "$work/menu.zrp" & pid=$!
ends_by_itself 60 "the run with its settings screen"
cmp -s "$work/settings-before" "$XDG_CONFIG_HOME/zorble/settings.ini" ||
  fail "watching saved the recorded player's settings over the viewer's"

# --- files it cannot play ---------------------------------------------------------------------
head -c 40 "$work/run.zrp" >"$work/cut.zrp"
for bad in "$work/cut.zrp" "$work/missing.zrp" "$work"; do
  rc=0
  "$zorble" --replay "$bad" 2>"$work/err" || rc=$?
  [ "$rc" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$bad: status $rc, $(cat "$work/err")"
done
echo "e2e: replays watched to their ends"
