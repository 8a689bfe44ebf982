#!/usr/bin/env bash
# Installs the Debian packages a purpose needs; quiet when all are there.
# usage: setup.sh [PURPOSE...]   (build, test, web, windows, fuzz; build when none is named)
#   build    building and running the game (make build, make run)
#   test     the test suite and its tools (make test, make test-sanitized)
#   web      the browser build: emscripten, and zlib's and libpng's Debian sources (make web)
#   windows  the Windows build: mingw-w64, Wine, NSIS, and zlib, libpng, SDL2 and SDL2_mixer
#            cross-built from Debian's sources into .deps/win64 (make windows)
#   fuzz     clang and its fuzzer runtime (fuzz/build.sh)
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
windows_pkgs=(
  mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 nsis
  imagemagick librsvg2-bin zip xvfb xauth dpkg-dev cmake ninja-build pkg-config libboost-dev
)
fuzz_pkgs=(clang libclang-rt-14-dev)

purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(build)
pkgs=()
for purpose in "${purposes[@]}"; do
  case $purpose in
  build) pkgs+=("${build_pkgs[@]}") ;;
  test) pkgs+=("${test_pkgs[@]}") ;;
  web) pkgs+=("${web_pkgs[@]}") ;;
  windows) pkgs+=("${windows_pkgs[@]}") ;;
  fuzz) pkgs+=("${fuzz_pkgs[@]}") ;;
  *) echo "setup: no purpose '$purpose' (build, test, web, windows, fuzz)" >&2; exit 2 ;;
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

# Debian's own sources of the libraries the browser and Windows builds compile themselves. Their
# address is the system's own: each of its package entries turned into a source entry, in an apt
# configuration of this run's own that nothing outlives. The first fetch sets it up.
tmp=""
apt_tmp=()
fetch() {  # package: its unpacked source in $tmp/get/package/, its version in $tmp/get/package.version
  if [ -z "$tmp" ]; then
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
  fi
  # The newest source first; where that archive keeps no sources to fetch, each suite's in turn.
  local suite
  for suite in "" $(apt-get "${apt_tmp[@]}" indextargets 'Created-By: Sources' --format '$(CODENAME)' | sort -u); do
    rm -rf "$tmp/get/$1" && mkdir "$tmp/get/$1"
    if (cd "$tmp/get/$1" && apt-get "${apt_tmp[@]}" source -qq "$1${suite:+/$suite}" >/dev/null 2>&1); then
      sed -n 's/^Version: //p' "$tmp/get/$1"/*.dsc >"$tmp/get/$1.version"
      return 0
    fi
  done
  echo "setup: cannot fetch the sources of $1 from the system's package archives" >&2
  exit 1
}

# zlib and libpng for the browser build.
web_deps="$top/.deps/web"
if wants web && { [ ! -f "$web_deps/zlib/zlib.h" ] || [ ! -f "$web_deps/libpng/png.h" ]; }; then
  fetch zlib
  fetch libpng1.6
  mkdir -p "$web_deps"
  rm -rf "$web_deps/zlib" "$web_deps/libpng"
  mv "$tmp"/get/zlib/zlib-*/ "$web_deps/zlib"
  mv "$tmp"/get/libpng1.6/libpng1.6-*/ "$web_deps/libpng"
  echo "setup: zlib and libpng sources in $web_deps"
fi

# The Windows build's libraries, cross-built from Debian's sources into .deps/win64 as static
# libraries (include/, lib/, lib/pkgconfig/): zlib, libpng, SDL2 and SDL2_mixer (WAV and its own
# MP3 decoder only). The stamp names the sources built; the next run finds it and does nothing.
# Boost is headers only: the build machine's, through a folder that holds nothing else.
win_deps="$top/.deps/win64"
win_recipe="recipe 1"
if wants windows && [ "$(head -n1 "$win_deps/versions" 2>/dev/null)" != "$win_recipe" ]; then
  started=$SECONDS
  rm -rf "$win_deps"
  mkdir -p "$win_deps/src"
  stamp="$win_recipe"
  for p in zlib libpng1.6 libsdl2 libsdl2-mixer; do
    fetch "$p"
    mv "$tmp/get/$p"/*/ "$win_deps/src/$p"
    stamp+=$'\n'"$p $(cat "$tmp/get/$p.version")"
  done
  echo "setup: building zlib, libpng, SDL2 and SDL2_mixer for Windows in $win_deps (a few minutes)"
  log="$win_deps/build.log"
  win_cmake() {  # name [cmake option...]: configures src/name in build/name
    local name=$1; shift
    cmake -S "$win_deps/src/$name" -B "$win_deps/build/$name" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DZORBLE_WIN_DEPS="$win_deps" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$win_deps" -DBUILD_SHARED_LIBS=OFF "$@" \
      >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
  }
  win_build() {  # name [target]
    cmake --build "$win_deps/build/$1" -j2 ${2:+--target "$2"} >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
  }
  # zlib's own build always makes a DLL as well: only its static library is built and installed.
  win_cmake zlib
  win_build zlib zlibstatic
  mkdir -p "$win_deps/include" "$win_deps/lib/pkgconfig"
  cp "$win_deps/src/zlib/zlib.h" "$win_deps/build/zlib/zconf.h" "$win_deps/include/"
  cp "$win_deps/build/zlib/libzlibstatic.a" "$win_deps/lib/libz.a"
  sed "s|^sharedlibdir=.*|sharedlibdir=\${libdir}|" "$win_deps/build/zlib/zlib.pc" >"$win_deps/lib/pkgconfig/zlib.pc"
  win_cmake libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  win_build libpng1.6 install
  win_cmake libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  win_build libsdl2 install
  # WAV and SDL2_mixer's own MP3 decoder (dr_mp3); no other format, no library of its own to load.
  win_cmake libsdl2-mixer -DCMAKE_PREFIX_PATH="$win_deps" -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
  win_build libsdl2-mixer install
  # Its build writes a .pc file only for a DLL; the static one needs nothing beyond SDL2.
  mixer_version="$(sed -n 's/^libsdl2-mixer \([0-9]*:\)\{0,1\}\([0-9.]*\).*/\2/p' <<<"$stamp")"
  sed -e "s|@prefix@|$win_deps|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${exec_prefix}/lib|" \
      -e "s|@includedir@|\${prefix}/include|; s|@VERSION@|$mixer_version|; s|@SDL_VERSION@|2.0.9|" \
      -e "s|@PC_REQUIRES@||; s|@PC_LIBS@||" "$win_deps/src/libsdl2-mixer/SDL2_mixer.pc.in" \
      >"$win_deps/lib/pkgconfig/SDL2_mixer.pc"
  mkdir -p "$win_deps/boost"
  ln -sfn /usr/include/boost "$win_deps/boost/boost"
  rm -rf "$win_deps/build" "$win_deps/bin" "$win_deps/share/man"
  printf '%s\n' "$stamp" >"$win_deps/versions"
  echo "setup: Windows libraries built in $((SECONDS - started)) s: $(tail -n +2 "$win_deps/versions" | paste -sd, | sed 's/,/, /g')"
fi

# The browser tests' DevTools client.
if wants test && [ ! -d "$top/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "setup: puppeteer-core installed in tests/web/node_modules"
fi
