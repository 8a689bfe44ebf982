#!/usr/bin/env bash
# Every test, the browser build's too (both builds made), then every test but the windowed and
# browser ones again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Most of the first suite's time goes on the tests that play in real time, one at a time, which
# leave about a core free; so the sanitizer build, and its suite after it, run beside it at a
# lower priority (nice 10: a waking game or browser of the first suite still takes a core from
# them at once, yet they are not starved so far that they run on long after it ends).
# A failure anywhere fails the whole, after both have run.
# usage: test.sh BUILD_DIR JOBS
set -uo pipefail
build=$1 jobs=$2
cd "$(dirname "$0")/.."
cmake --preset asan -DZORBLE_PREBUILT_DATA="$(cd "$build" && pwd)" >/dev/null || exit 1

(nice -n 10 cmake --build build-asan -j"$jobs" >build-asan/build.log 2>&1 || exit 2
 nice -n 10 make --no-print-directory sanitized-suite JOBS="$jobs" >build-asan/suite.log 2>&1 || exit 3) &
sanitized=$!

failed=0
(cd "$build" && ctest --output-on-failure -j"$jobs") || failed=1

wait "$sanitized"
case $? in
  0) cat build-asan/suite.log ;;
  2) echo "test: the sanitizer build failed:"; tail -n 40 build-asan/build.log; failed=1 ;;
  *) echo "test: under the sanitizers:"; cat build-asan/suite.log; failed=1 ;;  # 3: a test failed
esac
exit $failed
