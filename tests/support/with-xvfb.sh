#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free display itself and
# says which (no race with other servers starting beside it), the command starts only once the
# server answers, and the server's log stays readable in $ZORBLE_XVFB_LOG for failure reports.
# -noreset: by default the server resets whenever its last client leaves (the readiness probe
# below, a game that ended), and a game connecting during that reset finds no display.
# usage: with-xvfb.sh [--screen WxHxDEPTH] COMMAND [ARG...]
set -euo pipefail
screen=1024x768x24
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
work=$(mktemp -d /tmp/zorble-xvfb.XXXXXX)
server=""
finish() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
gone() {
  echo "with-xvfb: $*; the X server's log:" >&2
  cat "$work/log" >&2
  exit 1
}

# Made here, not by the server's redirection, which may not have run yet when it is first read.
: >"$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" 3>"$work/display" 2>"$work/log" &
server=$!
number=""
for _ in $(seq 300); do
  number=$(tr -dc 0-9 <"$work/display")
  [ -n "$number" ] && break
  kill -0 "$server" 2>/dev/null || gone "the X server ended at start"
  sleep 0.1
done
[ -n "$number" ] || gone "the X server named no display in 30 s"
export DISPLAY=":$number" ZORBLE_XVFB_LOG="$work/log"

answers() { xdpyinfo >/dev/null 2>&1; }
for _ in $(seq 300); do
  answers && break
  kill -0 "$server" 2>/dev/null || gone "the X server on $DISPLAY ended before it answered"
  sleep 0.1
done
answers || gone "the X server on $DISPLAY does not answer"

rc=0
"$@" || rc=$?
exit $rc
