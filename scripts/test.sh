#!/usr/bin/env bash
# Every test: the release suite, the browser build's tests, and every test but the windowed and
# browser ones again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Most of the release suite's time goes on waiting for windows, X servers and browsers, which
# run one at a time; so the browser build, and the sanitizer build and suite after it, are made
# beside it at the lowest priority and take only the cores it leaves idle. The browser tests
# run once the browser build is there. A failure anywhere fails the whole, after all have run.
# usage: test.sh BUILD_DIR JOBS
set -uo pipefail
build=$1 jobs=$2
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null || exit 1
mkdir -p build-web

nice -n 19 make --no-print-directory web-build BUILD="$build" JOBS="$jobs" >build-web/make.log 2>&1 &
web=$!
(nice -n 19 cmake --build build-asan -j"$jobs" >build-asan/build.log 2>&1 || exit 2
 nice -n 19 make --no-print-directory sanitized-suite JOBS="$jobs" >build-asan/suite.log 2>&1) &
sanitized=$!

failed=0
(cd "$build" && ctest --output-on-failure -j"$jobs" -LE web) || failed=1

if wait "$web"; then
  (cd "$build" && ctest --output-on-failure -j"$jobs" -L web) || failed=1
else
  echo "test: the browser build failed:"
  tail -n 40 build-web/make.log
  failed=1
fi

wait "$sanitized"
case $? in
  0) cat build-asan/suite.log ;;
  2) echo "test: the sanitizer build failed:"; tail -n 40 build-asan/build.log; failed=1 ;;
  *) echo "test: under the sanitizers:"; cat build-asan/suite.log; failed=1 ;;
esac
exit $failed
