#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (outside the CMake build).
#   fuzz/build.sh && nice -n 19 build-fuzz/fuzz_archive fuzz/corpus/archive -max_total_time=1800
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" fuzz
out="$root/build-fuzz"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root/src")
objs=()
for src in "$root"/src/archive/*.cpp "$root"/src/replay/*.cpp "$root"/src/online/*.cpp; do
  obj="$out/$(basename "${src%.cpp}").o"
  clang++ "${flags[@]/-fsanitize=fuzzer,address,undefined/-fsanitize=fuzzer-no-link,address,undefined}" \
    -c "$src" -o "$obj"
  objs+=("$obj")
done
for target in archive decoder roundtrip replay messages; do
  clang++ "${flags[@]}" "$root/fuzz/fuzz_$target.cpp" "${objs[@]}" -o "$out/fuzz_$target"
done
echo "built: $out/fuzz_archive $out/fuzz_decoder $out/fuzz_roundtrip $out/fuzz_replay $out/fuzz_messages"
