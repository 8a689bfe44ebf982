#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; quiet when all are there.
set -eu
pkgs=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev zlib1g-dev libfontconfig-dev
  fonts-mplus
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  librsvg2-bin lame
  xvfb xauth xdotool strace valgrind imagemagick
  clang libclang-rt-14-dev
  dpkg-dev appstream desktop-file-utils groff-base
)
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
