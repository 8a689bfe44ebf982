#!/usr/bin/env bash
# The real game where the machine lets it down: no display, no sound device, no data, a
# damaged data.dat, a read-only or full disk; a window manager's frame. Exit 77 when the
# machine cannot set the case up.
# usage: environment.sh CASE ZORBLE ZORBLE_SIM WM_CLOSE BUILD_DIR SHOT_DIR
set -euo pipefail
case_=$1 zorble=$2 sim=$3 wmclose=$4 built=$5 shots=$6/$1
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"

# Before the scratch folder is made: the exec would leave it behind.
case $case_ in
no-display | corrupt-data) ;;
*)
  if [ -z "${ZORBLE_E2E_INNER:-}" ]; then
    export ZORBLE_E2E_INNER=1
    exec "$here/../support/with-xvfb.sh" "$0" "$@"
  fi
  ;;
esac

scratch=$(mktemp -d /tmp/zorble-env.XXXXXX)
trap 'end_game; rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"  # the game's settings stay the test's own
export XDG_DATA_HOME="$scratch/data"  # and its records
seen_how_to_play "$XDG_CONFIG_HOME"
mkdir -p "$shots"

# Starts the game from DIR with the rest of the arguments as its environment, starts a
# one-player match, sees it drawn (without data the title is black but the match shows its
# score in text), then closes the window.
play_and_close() {  # name title-shows|title-black dir env...
  local name=$1 title=$2 dir=$3
  shift 3
  (cd "$dir" && exec env "$@" "$zorble") 2>"$scratch/$name.err" & pid=$!
  win=$(find_window) || fail "$name: no window; the game is $(kill -0 "$pid" 2>/dev/null && echo alive ||
    echo gone) and said: $(cat "$scratch/$name.err")"
  # Keys pressed while the game still loads are lost.
  if [ "$title" = title-shows ]; then wait_for_picture "$name-title"; else sleep 3; fi
  tap z
  tap z
  tap z
  sleep 3
  wait_for_picture "$name-match"
  kill -0 "$pid" 2>/dev/null || fail "$name: the game died: $(cat "$scratch/$name.err")"
  close_and_expect_zero "$pid"
  echo "$name: played and closed cleanly; it said: $(tr '\n' ' ' <"$scratch/$name.err")"
}

# A one-player match under zorble-sim on the data in DIR, run to its pass limit.
sim_match() {  # dir
  printf '20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +Z\n25 -Z\n200 +Z\n900 -Z\n' >"$scratch/keys"
  local out
  out=$("$sim" --data "$1" --seed 3 --passes 1000 --no-pixels --script "$scratch/keys" --trace - 2>"$scratch/sim.err") ||
    fail "$1: zorble-sim ended with $?: $(cat "$scratch/sim.err")"
  [ "$(tail -1 <<<"$out")" = '{"end":"passes","exit":0,"passes":1000}' ] || fail "$1: $(tail -1 <<<"$out")"
  grep -q '"SceneState":1' <<<"$out" || fail "$1: no match was played"
}

# Eight bytes of 0xFF at 41 places spread over the file, the first at offset FIRST.
flip() {  # file first
  local size
  size=$(stat -c %s "$1")
  for i in $(seq 0 40); do
    printf '\377\377\377\377\377\377\377\377' |
      dd of="$1" bs=1 seek=$((i * (size / 41) + $2)) conv=notrunc status=none
  done
}

case $case_ in
no-display)
  # No display at all, and a display nobody serves: one line, exit -1, no hang.
  for how in unset unreachable; do
    if [ $how = unset ]; then
      set +e; timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zorble" >"$scratch/out" 2>"$scratch/err"
    else
      set +e; timeout 60 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4242 "$zorble" >"$scratch/out" 2>"$scratch/err"
    fi
    rc=$?; set -e
    [ $rc -eq 255 ] || fail "display $how: exit $rc, expected 255"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && [ -s "$scratch/err" ] || fail "display $how: said '$(cat "$scratch/err")'"
    [ ! -s "$scratch/out" ] || fail "display $how: wrote on standard output"
    echo "display $how: exit 255, $(cat "$scratch/err")"
  done
  ;;
no-audio)
  # A sound system that does not exist, and the machine's own (a test machine has no card).
  play_and_close no-such-driver title-shows "$built" SDL_AUDIODRIVER=no-such-driver
  play_and_close machine-default title-shows "$built" -u SDL_AUDIODRIVER
  ;;
data-missing)
  # The program alone in a folder of its own, started from an empty one.
  install_dir=$(strings "$zorble" | grep -m1 '/share/zorble$' || true)
  if [ -n "$install_dir" ] && { [ -e "$install_dir/data.dat" ] || [ -e "$install_dir/data" ]; }; then
    echo "an installed game's data at $install_dir would be found"; exit 77
  fi
  mkdir -p "$scratch/bin" "$scratch/empty"
  cp "$zorble" "$scratch/bin/zorble"
  zorble="$scratch/bin/zorble"
  play_and_close data-missing title-black "$scratch/empty" SDL_AUDIODRIVER=dummy
  ;;
corrupt-data)
  # Damaged copies of the built data.dat: the game plays on with whatever it can read.
  size=$(stat -c %s "$built/data.dat")
  slot() { mkdir -p "$scratch/$1"; echo "$scratch/$1/data.dat"; }
  head -c 64 "$built/data.dat" >"$(slot cut-64)"
  head -c $((size / 2)) "$built/data.dat" >"$(slot cut-half)"
  head -c $((size - 1)) "$built/data.dat" >"$(slot cut-last-byte)"
  (yes "zorble zan" || true) | head -c "$size" >"$(slot not-an-archive)"
  f=$(slot flipped); cp "$built/data.dat" "$f"; flip "$f" 13
  f=$(slot flipped-past-header); cp "$built/data.dat" "$f"; flip "$f" 4099
  f=$(slot header-only); head -c 64 "$built/data.dat" >"$f"; head -c $((size - 64)) /dev/zero >>"$f"
  f=$(slot tail-zeroed); head -c $((size - 4096)) "$built/data.dat" >"$f"; head -c 4096 /dev/zero >>"$f"
  for d in cut-64 cut-half cut-last-byte not-an-archive flipped flipped-past-header header-only tail-zeroed; do
    sim_match "$scratch/$d"
    echo "$d: played 1000 passes"
  done
  ;;
corrupt-data-window)
  mkdir -p "$scratch/game"
  # Damage that spares the title's two pictures, so that the title is seen to come up.
  for first in $(seq 4099 7001 150000); do
    cp "$built/data.dat" "$scratch/game/data.dat"
    flip "$scratch/game/data.dat" $first
    spared=yes
    for picture in title_back title_start; do
      "$built/zorble-pack" cat "$scratch/game/data.dat" Image/$picture.png 2>/dev/null |
        cmp -s - "$built/data/Image/$picture.png" || spared=no
    done
    [ $spared = yes ] && break
  done
  [ $spared = yes ] || fail "no damage found that spares the title's pictures"
  play_and_close corrupt-data title-shows "$scratch/game" SDL_AUDIODRIVER=dummy
  ;;
read-only-disk)
  # Home, working folder and data on a read-only file system, then on a full one, in a
  # mount namespace of the test's own.
  unshare -rm true 2>/dev/null || { echo "no user mount namespaces here"; exit 77; }
  mkdir -p "$scratch/disk"
  for kind in read-only full; do
    cat >"$scratch/start.sh" <<EOS
set -e
mount -t tmpfs -o size=16m zorble-test "$scratch/disk"
mkdir -p "$scratch/disk/home/.config/zorble"
echo 'seen_how_to_play = yes' >"$scratch/disk/home/.config/zorble/settings.ini"
cp "$built/data.dat" "$scratch/disk/"
if [ $kind = read-only ]; then
  mount -o remount,ro "$scratch/disk"
else
  dd if=/dev/zero of="$scratch/disk/filler" bs=64k status=none 2>/dev/null || true
fi
cd "$scratch/disk"
export HOME="$scratch/disk/home" SDL_AUDIODRIVER=dummy
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
exec strace -f -qq -o "$scratch/$kind.strace" -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,truncate "$zorble"
EOS
    zorble_real=$zorble
    zorble=$scratch/run-in-namespace
    printf '#!/bin/sh\nexec unshare -rm sh %q\n' "$scratch/start.sh" >"$zorble"
    chmod +x "$zorble"
    play_and_close "$kind" title-shows "$scratch"
    zorble=$zorble_real
    # Nothing opened for writing but devices, the graphics driver's shader cache and the
    # game's own settings folder; there, no temporary file is left behind.
    writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|mkdir|rename|unlink|truncate' "$scratch/$kind.strace" |
      grep -v -E '"/dev/|/\.cache/mesa_shader_cache|"'"$scratch"'/disk/home/\.config(/zorble)?[/"]|"(zorble|settings\.ini[.a-z0-9-]*)"' || true)
    [ -z "$writes" ] || fail "$kind: the game wrote: $writes"
    [ "$(grep -c 'cannot save the settings' "$scratch/$kind.err" || true)" -le 1 ] || fail "$kind: said it more than once"
  done
  ;;
settings-remembered)
  # What a run leaves (window size, fullscreen from F11, How to play seen) is where the next
  # one starts; a damaged line costs one line on stderr and nothing else. (Xvfb has no window
  # manager to make the window cover the screen: that is the window tests' part.)
  ini="$XDG_CONFIG_HOME/zorble/settings.ini"
  size() { xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }'; }
  run_game() {  # name
    (cd "$built" && exec env SDL_AUDIODRIVER=dummy "$zorble") 2>"$scratch/$1.err" & pid=$!
    win=$(find_window)
    wait_for_picture "$1"
  }
  remembered() {  # line...
    for line in "$@"; do grep -qx "$line" "$ini" || fail "'$line' not remembered: $(cat "$ini")"; done
  }
  rm -f "$ini"  # a first start: How to play shows by itself, and Esc closes it for good
  run_game first
  tap Escape
  xdotool windowsize "$win" 640 480
  sleep 1
  tap F11
  close_and_expect_zero "$pid"
  remembered 'fullscreen = yes' 'window = 640x480' 'seen_how_to_play = yes'
  printf 'music_volume = loud\n' >>"$ini"
  run_game second
  tap F11
  sleep 1
  [ "$(size)" = 640x480 ] || fail "back from fullscreen at $(size), not 640x480"
  close_and_expect_zero "$pid"
  remembered 'fullscreen = no' 'window = 640x480'
  [ "$(grep -c 'ignored' "$scratch/second.err")" -eq 1 ] || fail "the damaged line: $(cat "$scratch/second.err")"
  [ "$(ls "$XDG_CONFIG_HOME/zorble")" = settings.ini ] || fail "left behind: $(ls "$XDG_CONFIG_HOME/zorble")"
  echo "settings-remembered: size and fullscreen kept across runs; said: $(cat "$scratch/second.err")"
  ;;
keys-moved)
  # The swing moved onto X on the Controls page is kept in settings.ini and, after a restart,
  # X confirms on the title where Z did: the two-player match starts on X alone.
  ini="$XDG_CONFIG_HOME/zorble/settings.ini"
  run_game() {  # name
    (cd "$built" && exec env SDL_AUDIODRIVER=dummy "$zorble") 2>"$scratch/$1.err" & pid=$!
    win=$(find_window)
    wait_for_picture "$1"
    sleep 2  # the title's fade
  }
  run_game first
  tap Escape
  for _ in 1 2 3 4 5 6 7; do tap Down; done  # Controls
  tap Return
  tap Return  # the swing's row waits for a key
  tap x
  tap Escape
  tap Escape  # the settings screen closes and keeps the settings
  close_and_expect_zero "$pid"
  grep -qx 'key_swing = X' "$ini" || fail "the moved key is not kept: $(cat "$ini")"
  run_game second
  shot title
  tap x
  tap Down
  tap x
  sleep 5
  shot match
  for f in title match; do convert "$shots/$f.png" -crop 800x300+0+0 +repage "$shots/$f-top.png"; done
  moved=$( (compare -metric RMSE "$shots/title-top.png" "$shots/match-top.png" null: 2>&1 || true) |
          sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v m="$moved" 'BEGIN { exit !(m > 0.1) }' || fail "X did not start a match after the restart ($moved)"
  close_and_expect_zero "$pid"
  echo "keys-moved: the swing on X kept across runs, and X confirms"
  ;;
window-manager)
  # Under a window manager that draws a title bar and borders, the window opens where the
  # last run left it, not lower and further right by the frame each time. The command line's
  # language holds for its run only, and the caption speaks it.
  command -v openbox >/dev/null || { echo "no openbox here"; exit 77; }
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 & wm=$!
  trap 'end_game; kill $wm 2>/dev/null || true; rm -rf "$scratch"' EXIT
  ini="$XDG_CONFIG_HOME/zorble/settings.ini"
  printf 'language = ja\n' >>"$ini"
  place() { xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'; }
  run_game() {  # name caption args...
    local name=$1 caption=$2
    shift 2
    (cd "$built" && exec env SDL_AUDIODRIVER=dummy "$zorble" "$@") 2>"$scratch/$name.err" & pid=$!
    win=$(find_window)
    wait_for_picture "$name"
    [ "$(xdotool getwindowname "$win")" = "$caption" ] || fail "$name: the caption is '$(xdotool getwindowname "$win")'"
  }
  run_game english "Zorble Zan" --lang en
  first=$(place)
  close_and_expect_zero "$pid"
  grep -qx 'language = ja' "$ini" || fail "--lang en was saved: $(cat "$ini")"
  run_game second ゾーブル斬
  [ "$(place)" = "$first" ] || fail "the second run opened at $(place), the first at $first"
  xdotool windowmove "$win" 200 150
  sleep 1
  moved=$(place)
  close_and_expect_zero "$pid"
  run_game third ゾーブル斬
  [ "$(place)" = "$moved" ] || fail "the third run opened at $(place), the second was left at $moved"
  close_and_expect_zero "$pid"
  echo "window-manager: opened at $first twice, then where it was moved to, $moved; $(grep position "$ini")"
  ;;
*)
  fail "unknown case $case_"
  ;;
esac
