# Shared by the scripts that drive the real game in Xvfb. Set $shots before calling shot.

# Runs the calling script again on an X server of its own; there, the game gets no sound
# device, and settings and kept records of the test's own; its screen is $ZORBLE_E2E_SCREEN (WxHxDEPTH) when set.
# usage: on_own_display "$0" "$@"
on_own_display() {
  local script=$1
  shift
  if [ -z "${ZORBLE_E2E_INNER:-}" ]; then
    export ZORBLE_E2E_INNER=1
    exec "$(dirname "$script")/../support/with-xvfb.sh" ${ZORBLE_E2E_SCREEN:+--screen "$ZORBLE_E2E_SCREEN"} \
      "$script" "$@"
  fi
  export SDL_AUDIODRIVER=dummy
  XDG_CONFIG_HOME=$(mktemp -d "${TMPDIR:-/tmp}/zorble-e2e.XXXXXX")
  export XDG_CONFIG_HOME
  export XDG_DATA_HOME=$XDG_CONFIG_HOME/data
  seen_how_to_play "$XDG_CONFIG_HOME"
}

# Settings in the config folder DIR of a player who has met How to play already, so that
# the keys a script presses reach the game, not the pages a first start shows.
seen_how_to_play() {  # dir
  mkdir -p "$1/zorble"
  echo 'seen_how_to_play = yes' >>"$1/zorble/settings.ini"
}

# With the X server's log, once (a failure in $(...) fails its caller too): it tells a display
# that went away from a game that could not use it.
fail() {
  echo "e2e: $*" >&2
  local log=${ZORBLE_XVFB_LOG:-}
  if [ -n "$log" ] && [ ! -e "$log.shown" ]; then
    echo "e2e: the X server's log on $DISPLAY: $([ -s "$log" ] || echo empty)" >&2
    cat "$log" >&2
    : >"$log.shown"
  fi
  exit 1
}

# Waits for the game's window and gives it the keyboard.
find_window() {
  local w=""
  for _ in $(seq 300); do
    w=$(timeout 20 xdotool search --onlyvisible --class zorble 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && break
    sleep 0.2
  done
  [ -n "$w" ] || fail "no window appeared"
  sleep 1
  timeout 20 xdotool windowfocus --sync "$w" || fail "the window did not take the keyboard"
  echo "$w"
}

shot() { timeout 20 import -window "$win" "$shots/$1.png" || fail "no picture of the window for $1"; }

# Pixels of a window region that are nearly black: the edge of the score text.
ink() {  # shot x y w h
  convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 12% \
    -negate -format "%[fx:round(mean*w*h)]" info:
}

# A game left running would hold the test's output open: end it with the script.
pid=""
end_game() { if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; }

# Holds a key for several frames so that the game's once-a-frame reading sees it even when
# the machine is slow.
tap() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.35
}

# The result screen dims everything inside its panel, which starts 17 pixels from the edge.
on_result() {
  shot poll
  local out in
  out=$(convert "$shots/poll.png" -crop 12x540+2+30 +repage -colorspace gray -format "%[fx:mean]" info:)
  in=$(convert "$shots/poll.png" -crop 12x540+22+30 +repage -colorspace gray -format "%[fx:mean]" info:)
  awk -v o="$out" -v i="$in" 'BEGIN { exit !(i < o * 0.75) }'
}

# Waits for a watching zorble to end by itself and expects status 0 (in this shell: the game is
# its child).
ends_by_itself() {  # seconds what
  for _ in $(seq $(($1 * 5))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "watching $2 did not end by itself"
  local rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "watching $2 ended with $rc"
}

# The window's picture is not flat black: something was drawn.
wait_for_picture() {  # name
  local sd=0
  for _ in $(seq 30); do
    sleep 1
    shot "$1"
    sd=$(convert "$shots/$1.png" -format "%[fx:standard_deviation]" info:)
    awk -v s="$sd" 'BEGIN { exit !(s > 0.01) }' && return 0
  done
  fail "the window stays blank (deviation $sd)"
}

# Closes the window the way a window manager does and expects a clean exit.
close_and_expect_zero() {  # pid
  "$wmclose" "$win"
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$1" 2>/dev/null && fail "closing the window did not end the game"
  local rc=0
  wait "$1" || rc=$?
  [ "$rc" -eq 0 ] || fail "the game ended with $rc after its window was closed"
  pid=""
}
