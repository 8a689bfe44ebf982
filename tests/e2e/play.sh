#!/usr/bin/env bash
# Plays the real game in a real X window through real key events: the title, a whole
# two-player match with both swords hammered, the result screen, back to the title, quit.
# Then a second run, started with Enter and Space, whose window is closed the way a window
# manager closes it; and a third, a one-player match swung at until it is over: a new record,
# its name, its replay, then that replay watched with zorble --replay to its end.
# usage: play.sh ZORBLE WM_CLOSE SHOT_DIR
set -euo pipefail
zorble=$1 wmclose=$2 shots=$3
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
on_own_display "$0" "$@"
mkdir -p "$shots"
rm -f "$shots"/*.png
trap 'end_game; rm -rf "$XDG_CONFIG_HOME"' EXIT
# X key codes on Xvfb's default map: Shift_R 62, Shift_L 50 (xdotool's Shift_R would press both).

# --- run 1: a whole two-player match ----------------------------------------------------
"$zorble" --lang ja & pid=$!
win=$(find_window)
# The title fades in from black: wait for it to show.
for _ in $(seq 30); do
  sleep 1
  shot title
  sd=$(convert "$shots/title.png" -format "%[fx:standard_deviation]" info:)
  awk -v s="$sd" 'BEGIN { exit !(s > 0.1) }' && break
done
awk -v s="$sd" 'BEGIN { exit !(s > 0.1) }' || fail "the title looks blank (deviation $sd)"
sleep 1  # the fade's last steps
top=$(convert "$shots/title.png" -crop 800x300+0+0 +repage -format "%[fx:mean.b]" info:)
awk -v b="$top" 'BEGIN { exit !(b > 0.4) }' || fail "no title picture (blue $top)"

tap z     # start
tap Down  # two players
tap z
sleep 3.5  # the ready countdown
shot match-start
left0=$(ink match-start 0 0 280 80)
right0=$(ink match-start 520 0 280 80)

# Only the right-hand player hammers, until his score shows points: the left-hand score
# must not move meanwhile.
# Several keys take turns: a Shift pressed while the other is held does not reach the game.
hammer() {  # keys... : about two seconds of quick presses
  for _ in $(seq $((10 / $#))); do
    for k in "$@"; do
      xdotool keydown "$k"
      sleep 0.1
      xdotool keyup "$k"
      sleep 0.1
    done
  done
}
right1=$right0
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ] && [ "$right1" -le $((right0 * 3 / 2)) ]; do
  hammer 62
  shot right-only
  right1=$(ink right-only 520 0 280 80)
done
left1=$(ink right-only 0 0 280 80)
echo "score ink: left $left0 -> $left1, right $right0 -> $right1"
[ "$right1" -gt $((right0 * 3 / 2)) ] || fail "the right-hand score did not rise"
[ "$left1" -le $((left0 * 5 / 4 + 5)) ] || fail "the left-hand score rose without its key"

# Both hammer until the clock has run out and the result screen shows.
deadline=$((SECONDS + 200))
until on_result; do
  [ $SECONDS -lt $deadline ] || fail "no result screen"
  hammer 62 50
done
sleep 5  # scores from its 41st frame, options from its 80th, the bonus message can be dismissed after its 240th
shot result
lres=$(ink result 60 180 280 80)
rres=$(ink result 460 180 280 80)
echo "result ink: left $lres, right $rres"
[ "$lres" -gt $((left0 * 2)) ] && [ "$rres" -gt $((left0 * 2)) ] || fail "the result screen lacks a score"
# The two-player result is kept in the player's data folder, both scores above nothing, with
# the match's replay, which zorble-sim plays to the same scores.
kept=$XDG_DATA_HOME/zorble
duel=$(grep -E '^duel [1-9][0-9]* [1-9][0-9]* [0-9]{4}-[0-9]{2}-[0-9]{2} replays/[0-9_-]+-2p\.zrp$' "$kept/records.txt") ||
  fail "the two-player result and its replay were not kept: $(cat "$kept/records.txt" 2>&1)"
read -r _ right left _ replay <<<"$duel"
"$(dirname "$zorble")/zorble-sim" --replay "$kept/$replay" --no-pixels --trace "$shots/replay.jsonl" ||
  fail "zorble-sim could not play the kept replay $replay"
last=$(grep '"pass"' "$shots/replay.jsonl" | tail -1)
grep -q "\"ScoreP1\":$right,\"ScoreP2\":$left," <<<"$last" ||
  fail "the replay ends on other scores than $right and $left: $last"
tap x  # dismisses the bonus message a score above 150000 brings (Space would confirm)
tap Down  # title
tap z
sleep 2  # the fade-in
shot back-at-title
tap Down  # quit
tap z
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "quit did not end the game"
wait "$pid" && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "the game ended with $rc after quit"

# --- run 2: the window is closed mid-match ------------------------------------------------
"$zorble" --lang ja & pid=$!
win=$(find_window)
wait_for_picture title-again  # keys pressed while it still loads are lost
sleep 1  # the fade's last steps
shot title-again
tap Return  # Enter confirms as Z does
tap Down
tap space   # and Space too
sleep 5
shot closed-mid-match
# The match's sky and scores where the title had its name: Enter and Space were taken.
for f in title-again closed-mid-match; do convert "$shots/$f.png" -crop 800x300+0+0 +repage "$shots/$f-top.png"; done
moved=$( (compare -metric RMSE "$shots/title-again-top.png" "$shots/closed-mid-match-top.png" null: 2>&1 || true) |
        sed -n 's/.*(\(.*\)).*/\1/p')
awk -v m="$moved" 'BEGIN { exit !(m > 0.1) }' || fail "Enter and Space did not start a match (difference $moved)"
close_and_expect_zero "$pid"

# --- run 3: a one-player match to a new record ---------------------------------------------
"$zorble" --lang ja & pid=$!
win=$(find_window)
wait_for_picture title-third
sleep 1
tap z  # start
tap z  # one player
tap z  # normal
deadline=$((SECONDS + 200))
until on_result; do
  [ $SECONDS -lt $deadline ] || fail "the one-player match never ended"
  hammer z
done
sleep 2  # the announcement; then Esc ends the name entry (or, were it ended, opens the settings)
shot new-record
tap Escape
solo=$(grep -E '^solo normal [1-9][0-9]* [A-Z0-9.!?-]{3,8} [0-9-]{10} replays/[0-9_-]+-1p-normal\.zrp$' "$kept/records.txt") ||
  fail "no record with its replay after the one-player match: $(cat "$kept/records.txt" 2>&1)"
read -r _ _ score _ _ replay <<<"$solo"
"$(dirname "$zorble")/zorble-sim" --replay "$kept/$replay" --no-pixels --trace "$shots/replay-1p.jsonl" ||
  fail "zorble-sim could not play the kept replay $replay"
last=$(grep '"pass"' "$shots/replay-1p.jsonl" | tail -1)
grep -q "\"ScoreP1\":$score," <<<"$last" || fail "the replay ends on another score than $score: $last"
close_and_expect_zero "$pid"

# --- the kept replay watched in the window, fast, to its end ---------------------------------
"$zorble" --replay "$kept/$replay" & pid=$!
win=$(find_window)
tap f
tap f  # x4
ends_by_itself 300 "the kept replay"
echo "e2e: played through and closed cleanly"
