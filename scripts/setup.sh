#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; quiet when all are there.
set -eu
pkgs=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev zlib1g-dev libfontconfig-dev
  fonts-mplus
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  librsvg2-bin lame
  xvfb xauth x11-utils xdotool strace valgrind imagemagick
  clang libclang-rt-14-dev
  dpkg-dev appstream desktop-file-utils groff-base
)
# Not a Debian-like system: say what the build needs and leave the checks to CMake.
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  cat <<'EOF'
setup: no dpkg-query/apt-get here, so nothing is installed. The build needs a C++20 compiler
(GCC 12 or newer), CMake 3.25 or newer, Ninja and pkg-config; SDL2 with SDL2_ttf and
SDL2_mixer, libpng, zlib and fontconfig, and the M+ fonts; rsvg-convert and lame to make the
art and music; GoogleTest/GoogleMock, Google Benchmark and nlohmann-json for the tests and
benchmarks; and for the full suite Xvfb, xdpyinfo, xdotool, ImageMagick, strace, valgrind,
clang with its runtime (the fuzzers), dpkg-dev, appstream, desktop-file-utils and groff.
CMake names what it cannot find.
EOF
  exit 0
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
