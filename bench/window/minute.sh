#!/bin/bash
# A two-player minute with both swords hammering, in a real window under Xvfb (Mesa's
# software GL), every present timed. Usage:
#   bench/window/minute.sh GAME DATA_DIR OUT [busy]
# GAME: the built zorble; DATA_DIR: a folder holding data.dat (e.g. build/); "busy" keeps
# one core busy with a spinning shell for the whole run. Prints passes per second, the
# present interval's median, p99 and max over the minute, and the CPU time it took.
set -euo pipefail
game=$(realpath "$1") data=$(realpath "$2") out=$(realpath -m "$3") busy=${4:-}
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${MINUTE_INNER:-}" ]; then
  export MINUTE_INNER=1
  exec "$here/../../tests/support/with-xvfb.sh" --screen 1024x768x24 "$0" "$@"
fi
timer=$(mktemp -d)/present_timer.so
cc -O2 -shared -fPIC -o "$timer" "$here/present_timer.c" -ldl
export SDL_AUDIODRIVER=dummy PRESENT_TIMER_OUT="$out.raw" PRESENT_TIMER_COUNT=5400
# Settings of the run's own, of a player who has met How to play: the keys reach the game.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME/zorble"
echo 'seen_how_to_play = yes' >"$XDG_CONFIG_HOME/zorble/settings.ini"
rm -f "$out.raw"
cd "$data"
[ "$busy" = busy ] && { sh -c 'while :; do :; done' & spinner=$!; }
LD_PRELOAD="$timer" "$game" & pid=$!
for _ in $(seq 300); do
  win=$(xdotool search --onlyvisible --class zorble 2>/dev/null | tail -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
timeout 20 xdotool windowfocus --sync "$win"
sleep 3  # the title's fade
tap() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.3; }
tap z; tap Down; tap z
sleep 4  # the ready countdown
# CPU time in clock ticks: the game's own, and the whole machine's (the X server's included).
game_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
busy_ticks() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 }' /proc/stat; }
game0=$(game_ticks) busy0=$(busy_ticks)
start=$(date +%s.%N)
end=$(echo "$start + 60" | bc)
while [ "$(echo "$(date +%s.%N) < $end" | bc)" = 1 ]; do
  xdotool keydown Shift_R; sleep 0.05; xdotool keyup Shift_R
  xdotool keydown Shift_L; sleep 0.05; xdotool keyup Shift_L
done
game1=$(game_ticks) busy1=$(busy_ticks)
kill "$pid"; wait "$pid" 2>/dev/null || true
[ -n "${spinner:-}" ] && kill "$spinner"
# The minute is the last 3600 intervals before the end (the match's own passes).
n=$(wc -l < "$out.raw")
first=$((n > 3601 ? n - 3600 : 2))
span=$(awk -v f="$first" 'NR == f - 1 { a = $1 } END { print $1 - a }' "$out.raw")
awk -v f="$first" 'NR >= f { print $1 - prev } { prev = $1 }' "$out.raw" | sort -n |
  awk -v span="$span" '{ d[NR] = $1 } END {
    printf "passes/s %.1f  interval p50 %.1f ms  p99 %.1f ms  max %.1f ms  (%d intervals)\n",
           NR * 1000 / span, d[int(NR * 0.5)], d[int(NR * 0.99)], d[NR], NR }' | tee "$out"
hz=$(getconf CLK_TCK)
awk -v g=$((game1 - game0)) -v b=$((busy1 - busy0)) -v hz="$hz" 'BEGIN {
  printf "CPU over the minute: the game %.1f s, the machine %.1f s\n", g / hz, b / hz }' | tee -a "$out"
