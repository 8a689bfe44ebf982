#!/usr/bin/env bash
# Installs the Debian packages a purpose needs; quiet when all are there.
# usage: setup.sh [PURPOSE...]   (build, test, web, fuzz; build when none is named)
#   build  building and running the game (make build, make run)
#   test   the test suite and its tools (make test, make test-sanitized)
#   web    the browser build: emscripten, and zlib's and libpng's Debian sources (make web)
#   fuzz   clang and its fuzzer runtime (fuzz/build.sh)
set -eu
build_pkgs=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev zlib1g-dev libfontconfig-dev
  fonts-mplus librsvg2-bin lame libboost-dev
)
test_pkgs=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth x11-utils xdotool openbox strace valgrind imagemagick
  dpkg-dev file appstream desktop-file-utils groff-base
  chromium
)
web_pkgs=(emscripten dpkg-dev)
fuzz_pkgs=(clang libclang-rt-14-dev)

purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(build)
pkgs=()
for purpose in "${purposes[@]}"; do
  case $purpose in
  build) pkgs+=("${build_pkgs[@]}") ;;
  test) pkgs+=("${test_pkgs[@]}") ;;
  web) pkgs+=("${web_pkgs[@]}") ;;
  fuzz) pkgs+=("${fuzz_pkgs[@]}") ;;
  *) echo "setup: no purpose '$purpose' (build, test, web, fuzz)" >&2; exit 2 ;;
  esac
done
wants() { [[ " ${purposes[*]} " == *" $1 "* ]]; }

# Not a Debian-like system: say what the build needs and leave the checks to CMake.
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  cat <<'EOF'
setup: no dpkg-query/apt-get here, so nothing is installed. The build needs a C++20 compiler
(GCC 12 or newer), CMake 3.25 or newer, Ninja and pkg-config; SDL2 with SDL2_ttf and
SDL2_mixer, libpng, zlib and fontconfig, Boost's headers (Asio and Beast: online play and its relay), and the M+ fonts; rsvg-convert and lame to make the
art and music; GoogleTest/GoogleMock, Google Benchmark and nlohmann-json for the tests and
benchmarks; and for the full suite Xvfb, xdpyinfo, xdotool, openbox, ImageMagick, strace,
valgrind, file, dpkg-dev, appstream, desktop-file-utils and groff; clang with its runtime for
the fuzzers. CMake names what it cannot find.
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
# The browser tests' DevTools client comes from npm, which comes with some node packages and
# on its own with Debian's.
if wants test && ! command -v npm >/dev/null; then missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A source entry an earlier set-up added to the system: the sources are now fetched without one.
if [ -f /etc/apt/sources.list.d/zorble-src.sources ]; then
  $sudo rm -f /etc/apt/sources.list.d/zorble-src.sources
  echo "setup: removed /etc/apt/sources.list.d/zorble-src.sources"
fi

# zlib and libpng for the browser build, built from Debian's own sources. Their address is
# the system's own: each of its package entries turned into a source entry, in an apt
# configuration of this run's own that nothing outlives.
web_deps="$top/.deps/web"
if wants web && { [ ! -f "$web_deps/zlib/zlib.h" ] || [ ! -f "$web_deps/libpng/png.h" ]; }; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/parts" "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/get"
  : >"$tmp/sources.list"
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  # One-line entries: "deb [options] URI SUITE COMPONENT..." becomes "deb-src ...".
  for f in "$list" "$parts"/*.list; do
    if [ -f "$f" ]; then sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$tmp/sources.list"; fi
  done
  # deb822 stanzas: those of type deb become deb-src, the rest of each stanza as it was.
  for f in "$parts"/*.sources; do
    [ -f "$f" ] || continue
    awk '/^Types:/ { src = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); if (src) print "Types: deb-src"; next }
                { stanza = stanza $0 "\n" }
                /^[[:space:]]*$/ { if (src) printf "%s", stanza; stanza = ""; src = 0 }
                END { if (src) printf "%s\n", stanza }' "$f" >"$tmp/parts/$(basename "$f")"
  done
  apt_tmp=(-o Dir::Etc::sourcelist="$tmp/sources.list" -o Dir::Etc::sourceparts="$tmp/parts"
           -o Dir::State::lists="$tmp/lists" -o Dir::Cache="$tmp/cache" -o APT::Sandbox::User="$(id -un)")
  apt-get "${apt_tmp[@]}" update -qq
  # The newest source first; where that archive keeps no sources to fetch, each suite's in turn.
  fetch() {  # package
    local suite
    for suite in "" $(apt-get "${apt_tmp[@]}" indextargets 'Created-By: Sources' --format '$(CODENAME)' | sort -u); do
      rm -rf "$tmp/get/$1" && mkdir "$tmp/get/$1"
      (cd "$tmp/get/$1" && apt-get "${apt_tmp[@]}" source -qq "$1${suite:+/$suite}" >/dev/null 2>&1) && return 0
    done
    echo "setup: cannot fetch the sources of $1 from the system's package archives" >&2
    exit 1
  }
  fetch zlib
  fetch libpng1.6
  mkdir -p "$web_deps"
  rm -rf "$web_deps/zlib" "$web_deps/libpng"
  mv "$tmp"/get/zlib/zlib-*/ "$web_deps/zlib"
  mv "$tmp"/get/libpng1.6/libpng1.6-*/ "$web_deps/libpng"
  echo "setup: zlib and libpng sources in $web_deps"
fi

# The browser tests' DevTools client.
if wants test && [ ! -d "$top/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "setup: puppeteer-core installed in tests/web/node_modules"
fi
