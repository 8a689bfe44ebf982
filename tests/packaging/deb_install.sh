#!/usr/bin/env bash
# Builds the .deb from this build, unpacks it into a scratch root (nothing is installed on the
# machine), checks every file is where the desktop and the game expect it, runs the packed data
# through the off-screen driver and starts the installed game from another working directory.
# usage: deb_install.sh BUILD_DIR ZORBLE_SIM [CPACK]
set -euo pipefail
build=$(cd "$1" && pwd) sim=$2 cpack=${3:-cpack}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorble-deb.XXXXXX")
export XDG_CONFIG_HOME="$scratch/config"  # the game's settings stay the test's own
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }
app=org.zorble.Zorble

# --- the package ------------------------------------------------------------------------
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/pkg/zorble_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single zorble .deb"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zorble ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
grep -q "ゾーブル斬" <<<"$(field Description)" || fail "the description does not name the game"
depends=$(field Depends)
for pkg in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libfontconfig1 zlib1g fonts-mplus; do
  grep -Eq "(^|, )$pkg( |,|$)" <<<"$depends" || fail "Depends lacks $pkg: $depends"
done

# --- the files --------------------------------------------------------------------------
root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/zorble usr/bin/zorble-pack; do
  [ -x "$root/$f" ] || fail "$f missing or not executable"
done
data=$(cd "$root/usr/share/zorble" && ls -A)
[ "$data" = data.dat ] || fail "usr/share/zorble holds '$data', not only data.dat"
[ ! -e "$root/usr/share/zorble/data" ] || fail "the loose data folder was installed"
cmp -s "$root/usr/share/zorble/data.dat" "$build/data.dat" || fail "data.dat differs from the build's"

desktop=$root/usr/share/applications/$app.desktop
[ -f "$desktop" ] || fail "no desktop entry"
for line in "Name=Zorble Zan" "Name[ja]=ゾーブル斬" "Exec=zorble" "Icon=$app" "Categories=Game;ArcadeGame;"; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks '$line'"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
fi

# PNG width and height: big-endian words at bytes 16 and 20 of the header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 32 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$app.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(png_size "$icon")" = "${size}x$size" ] || fail "${size}px icon is $(png_size "$icon")"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"

metainfo=$root/usr/share/metainfo/$app.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo file"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "the metainfo file does not validate"; }
fi

for man in man1/zorble-pack.1.gz man6/zorble.6.gz; do
  page=$root/usr/share/man/$man
  [ -f "$page" ] || fail "no man page $man"
  title=$(basename "$man" .gz)
  title=${title%.*}
  grep -qi "^\.TH $title " <<<"$(zcat "$page")" || fail "$man has no title line"
  if command -v groff >/dev/null; then
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$man has troff warnings: $warnings"
  fi
done

# --- the installed data, read through the game's code -----------------------------------
elsewhere=$scratch/elsewhere
mkdir "$elsewhere"
cd "$elsewhere"
"$root/usr/bin/zorble-pack" list "$root/usr/share/zorble/data.dat" >"$scratch/list" ||
  fail "the installed zorble-pack cannot list the installed data.dat"
grep -q "^Image/" "$scratch/list" || fail "data.dat lists no images"

"$sim" --data "$root/usr/share/zorble" --passes 300 --no-pixels --trace-draws --trace "$scratch/trace" ||
  fail "zorble-sim on the installed data exited $?"
grep -q '"end": *"passes"' <<<"$(tail -1 "$scratch/trace")" || fail "the run did not last 300 passes"
grep -q '\["img", *"[a-z_0-9]*\.png"' "$scratch/trace" || fail "no image drawn by name"
! grep -q '\["\(img\|cell\|rot\)", *null' "$scratch/trace" || fail "an image failed to load"
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into its working directory"

# --- the installed game -----------------------------------------------------------------
# No display: one line saying so and -1.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  "$root/usr/bin/zorble" >"$scratch/nodisplay.out" 2>"$scratch/nodisplay.err"
code=$?
set -e
[ "$code" -eq 255 ] || fail "without a display the game exited $code, not 255"
[ "$(wc -l <"$scratch/nodisplay.err")" -eq 1 ] || fail "without a display: $(cat "$scratch/nodisplay.err")"

# SDL's off-screen display: the game starts, moves into the data beside its bin/ and keeps
# running until stopped.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$root/usr/bin/zorble" \
  >"$scratch/game.out" 2>"$scratch/game.err" &
game_pid=$!
for _ in $(seq 50); do
  cwd=$(readlink "/proc/$game_pid/cwd" 2>/dev/null || true)
  [ "$cwd" = "$(cd "$root/usr/share/zorble" && pwd -P)" ] && break
  sleep 0.1
done
[ "$cwd" = "$(cd "$root/usr/share/zorble" && pwd -P)" ] ||
  fail "the installed game did not find its data (working directory '$cwd')"
sleep 2
kill -0 "$game_pid" 2>/dev/null || { cat "$scratch/game.err" >&2; fail "the installed game stopped by itself"; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
echo "package: $(basename "$deb") installs and runs ($(wc -l <"$scratch/trace") trace lines)"
