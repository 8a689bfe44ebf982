#!/usr/bin/env bash
# The Windows game under Wine in a real X window, as a player named Jürgen ユーザー meets it:
# the title drawn pixel for pixel as the Linux game's window draws it from the same settings,
# a one-player match started and swung at with real key presses, the settings screen opened
# and the music turned down, then Quit from its menu, exit 0, and the settings kept in the
# application-data folder under the player's name. Prints the start-up times to the drawn
# title of both games.
#
#   tests/windows/game.sh BUILD_WIN_DIR LINUX_BUILD_DIR
#
# One line per failure; exit 0 when everything held. Pictures go to LINUX_BUILD_DIR/e2e-shots/windows-game.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
win_build=${1:?usage: game.sh BUILD_WIN_DIR LINUX_BUILD_DIR}
linux_build=${2:?usage: game.sh BUILD_WIN_DIR LINUX_BUILD_DIR}

if [ -z "${ZORBLE_WINDOWS_GAME_INNER:-}" ]; then
  for tool in wine wineboot wineserver Xvfb xdpyinfo xdotool import compare convert; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
  done
  for f in "$win_build/zorble.exe" "$win_build/data.dat" "$linux_build/zorble" "$linux_build/data.dat"; do
    [ -f "$f" ] || { echo "FAIL: $f is missing"; exit 1; }
  done
  export ZORBLE_WINDOWS_GAME_INNER=1
  exec "$here/../support/with-xvfb.sh" --screen 1280x1024x24 "$0" "$@"
fi

. "$here/../e2e/lib.sh"  # tap and ink; its failures are the e2e tests' own, so fail is ours below
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
fatal() { echo "FAIL: $*"; exit 1; }
shots=$linux_build/e2e-shots/windows-game
mkdir -p "$shots" && rm -f "$shots"/*.png

# A Wine of our own, no sound device on either side, the same locale for both games.
work=$(mktemp -d /tmp/zorble-wingame.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all USER='Jürgen ユーザー'
export WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv,winepulse.drv=d' SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$WINEPREFIX"
# Made without the display: nothing of it is to be shown.
if ! env -u DISPLAY wineboot -i >/dev/null 2>&1 || ! wineserver -w; then
  fatal "wineboot could not make a Wine prefix"
fi

# The same settings for both: the title comes first, in Japanese.
settings=$'seen_how_to_play = yes\nlanguage = ja\n'
appdata="$WINEPREFIX/drive_c/users/$USER/AppData/Roaming/zorble"
mkdir -p "$appdata" "$work/linux-config/zorble"
printf '%s' "$settings" >"$appdata/settings.ini"
printf '%s' "$settings" >"$work/linux-config/zorble/settings.ini"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
shot() { timeout 20 import -window "$win" "$shots/$1.png" 2>/dev/null; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# Waits for the game's window (class zorble on Linux, zorble.exe under Wine) and gives it the keyboard.
find_window() {
  local w=""
  for _ in $(seq 600); do
    w=$(timeout 20 xdotool search --onlyvisible --class '^zorble' 2>/dev/null | tail -1)
    [ -n "$w" ] && break
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$w" ] || return 1
  timeout 20 xdotool windowfocus --sync "$w" >/dev/null 2>&1 || return 1
  echo "$w"
}

# Waits until the window shows a picture that is not flat and holds still (the title fades in
# and then stands): it is kept as NAME.png, and $drawn_ms is when it was first captured.
wait_for_title() {  # name
  local prev="" t_prev=0 t sd
  for i in $(seq 600); do
    t=$(now_ms)
    shot "$1-$((i % 2))" || return 1
    if [ -n "$prev" ] && same "$prev" "$shots/$1-$((i % 2)).png"; then
      sd=$(convert "$prev" -format "%[fx:standard_deviation]" info:)
      if awk -v s="$sd" 'BEGIN { exit !(s > 0.1) }'; then
        mv "$prev" "$shots/$1.png"
        rm -f "$shots/$1"-[01].png
        drawn_ms=$t_prev
        return 0
      fi
    fi
    prev=$shots/$1-$((i % 2)).png t_prev=$t
  done
  return 1
}

# --- the Linux game's title, the picture to match ----------------------------------------
start=$(now_ms)
(cd "$linux_build" && exec env XDG_CONFIG_HOME="$work/linux-config" XDG_DATA_HOME="$work/linux-data" ./zorble) \
  >/dev/null 2>"$work/linux.err" &
pid=$!
win=$(find_window) || fatal "the Linux game showed no window: $(tr '\n' ' ' <"$work/linux.err")"
wait_for_title linux-title || fatal "the Linux game's title never stood still"
linux_ms=$((drawn_ms - start))
kill "$pid"
wait "$pid" 2>/dev/null
pid=""

# --- the Windows game under Wine ---------------------------------------------------------
start=$(now_ms)
(cd "$win_build" && exec wine ./zorble.exe) >"$work/wine.out" 2>"$work/wine.err" &
pid=$!
win=$(find_window) || fatal "zorble.exe showed no window: $(tr '\n' ' ' <"$work/wine.err")"
wait_for_title wine-title || fatal "zorble.exe's title never stood still"
wine_ms=$((drawn_ms - start))
echo "start-up to the drawn title: Linux $linux_ms ms, Wine $wine_ms ms (a fresh prefix; polled, ±0.5 s)"
if ! same "$shots/linux-title.png" "$shots/wine-title.png"; then
  differ=$(compare -metric AE "$shots/linux-title.png" "$shots/wine-title.png" "$shots/title-difference.png" 2>&1)
  fail "the title differs from the Linux window's in $differ pixels (see $shots/title-difference.png)"
fi

# Z starts, one player, normal; the match replaces the title.
tap z
tap z
tap z
for _ in $(seq 60); do
  sleep 0.5
  shot match || break
  same "$shots/wine-title.png" "$shots/match.png" || break
done
same "$shots/wine-title.png" "$shots/match.png" && fail "Z did not start a match"
# Swung at until the score (top right, its outline's ink) shows points.
score0=$(ink match 560 0 240 60)
score=$score0
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ] && [ "$score" -le $((score0 * 3 / 2)) ] && kill -0 "$pid" 2>/dev/null; do
  for _ in 1 2 3 4; do tap z; done
  shot swung
  score=$(ink swung 560 0 240 60)
done
kill -0 "$pid" 2>/dev/null || fatal "zorble.exe ended during the match: $(tr '\n' ' ' <"$work/wine.err")"
[ "$score" -gt $((score0 * 3 / 2)) ] || fail "swinging with Z scored nothing (score ink $score0 -> $score)"

# Esc: the settings screen over the shaded match; the music turned down from 10 to 7, and
# Esc again closes it, which keeps the settings.
mean() { convert "$shots/$1.png" -colorspace gray -format "%[fx:mean]" info:; }
tap Escape
shot settings-open
awk -v a="$(mean swung)" -v b="$(mean settings-open)" 'BEGIN { exit !(b < a * 0.6) }' ||
  fail "Esc did not bring up the settings screen"
tap Down
for _ in 1 2 3; do tap Left; done
tap Escape
ini=$appdata/settings.ini
for _ in $(seq 50); do grep -qx 'music_volume = 7' "$ini" 2>/dev/null && break; sleep 0.2; done
grep -qx 'music_volume = 7' "$ini" 2>/dev/null || fail "the settings screen's change was not saved to $ini"

# Quit from the settings screen: it asks, with No first; Up picks Yes.
tap Escape
tap Up
tap z
tap Up
tap z
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  fail "Quit did not end zorble.exe"
else
  wait "$pid"
  rc=$?
  [ "$rc" -eq 0 ] || fail "zorble.exe ended with $rc after Quit: $(tr '\n' ' ' <"$work/wine.err")"
fi
pid=""

# What the run kept, in the folder under the player's own name.
for line in 'music_volume = 7' 'seen_how_to_play = yes' 'language = ja' 'window = 800x600' 'fullscreen = no'; do
  grep -qx "$line" "$ini" 2>/dev/null || fail "settings.ini lacks '$line': $(tr '\n' '|' <"$ini" 2>&1)"
done

(( failures == 0 )) || exit 1
echo "zorble.exe under Wine: title as on Linux, a match played, settings kept, quit with 0"
