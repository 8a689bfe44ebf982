#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; quiet when all are there.
# The browser build also gets zlib's and libpng's Debian sources, and its tests their npm client.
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
  emscripten chromium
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
top="$(cd "$(dirname "$0")/.." && pwd)"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some node packages and on its own with Debian's.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# zlib and libpng for the browser build, built from Debian's own sources.
web_deps="$top/.deps/web"
if [ ! -f "$web_deps/zlib/zlib.h" ] || [ ! -f "$web_deps/libpng/png.h" ]; then
  src_list=/etc/apt/sources.list.d/zorble-src.sources
  if [ ! -f "$src_list" ]; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      $sudo tee "$src_list" >/dev/null
    $sudo apt-get update -qq
  fi
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get source -qq zlib libpng1.6 >/dev/null 2>&1)
  mkdir -p "$web_deps"
  rm -rf "$web_deps/zlib" "$web_deps/libpng"
  mv "$tmp"/zlib-*/ "$web_deps/zlib"
  mv "$tmp"/libpng1.6-*/ "$web_deps/libpng"
  rm -rf "$tmp"
  echo "setup: zlib and libpng sources in $web_deps"
fi

# The browser tests' DevTools client.
if [ ! -d "$top/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "setup: puppeteer-core installed in tests/web/node_modules"
fi
