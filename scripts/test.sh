#!/usr/bin/env bash
# Every test, the browser build's too, then every test but the windowed and browser ones again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# The sanitizer build starts first and runs beside everything else at a lower priority (nice
# 10): beside the release and browser builds, then beside the release suite, which mostly waits
# on windows, X servers and browsers run one at a time; a waking game or browser still takes a
# core from it at once. Its suite starts when both it and the release build are there (it runs
# on the release build's data). A failure anywhere fails the whole, after all has run.
# usage: test.sh BUILD_DIR JOBS
set -uo pipefail
build=$1 jobs=$2
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null || exit 1
ready=build-asan/release-ready
rm -f "$ready" "$ready.failed"

(nice -n 10 cmake --build build-asan -j"$jobs" >build-asan/build.log 2>&1 || exit 2
 until [ -e "$ready" ]; do
   [ -e "$ready.failed" ] && exit 3
   sleep 1
 done
 nice -n 10 make --no-print-directory sanitized-suite JOBS="$jobs" >build-asan/suite.log 2>&1) &
sanitized=$!

if ! cmake --build "$build" -j"$jobs" || ! make --no-print-directory web-build BUILD="$build" JOBS="$jobs"; then
  touch "$ready.failed"
  wait "$sanitized"
  exit 1
fi
touch "$ready"

failed=0
(cd "$build" && ctest --output-on-failure -j"$jobs") || failed=1

wait "$sanitized"
case $? in
  0) cat build-asan/suite.log ;;
  2) echo "test: the sanitizer build failed:"; tail -n 40 build-asan/build.log; failed=1 ;;
  *) echo "test: under the sanitizers:"; cat build-asan/suite.log; failed=1 ;;
esac
exit $failed
