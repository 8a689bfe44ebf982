# Sourced by the Windows tests: a Wine of the test's own, gone when the test ends; no display,
# no Mono or Gecko offered for download, no sound.
#   wine_prefix NAME   $work (a scratch folder) and $WINEPREFIX in it; removed at exit
#   wine_boot          makes the prefix and waits for Wine to settle; false when it cannot
#   wine_again ARGS... wine ARGS with a time limit, run once more if Wine hung; for runs that
#                      only write their own outputs, so that a second go is the same run
# Every wine run has a time limit: Wine now and then hangs at start, and a hung run must cost the
# test a line and a minute, not the whole suite's limit.
wine_limit=${ZORBLE_WINE_LIMIT:-90}

wine_prefix() {
  work=$(mktemp -d "/tmp/zorble-$1.XXXXXX")
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv=d'
  unset DISPLAY WAYLAND_DISPLAY
  mkdir "$WINEPREFIX"
  # The test's own stderr, for notes from runs whose stderr goes elsewhere.
  exec 9>&2
  trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
}

# A run killed at its limit answers 124, as timeout does.
wine() {
  timeout -k 5 "$wine_limit" "$(type -P wine)" "$@"
  local rc=$?
  if (( rc == 124 || rc == 137 )); then
    echo "note: wine $(basename -- "${1-}") ${*:2:8} hung past ${wine_limit} s and was stopped" >&9
    wineserver -k >/dev/null 2>&1
    return 124
  fi
  return "$rc"
}

wine_again() {
  wine "$@"
  local rc=$?
  if (( rc == 124 )); then
    echo "note: running it once more" >&9
    wineserver -p >/dev/null 2>&1
    wine "$@"
    rc=$?
  fi
  return "$rc"
}

wine_boot() {
  local try
  for try in 1 2; do
    # Making a prefix takes far longer than a run: a limit of its own.
    timeout -k 5 240 wineboot -i >/dev/null 2>&1 && timeout -k 5 240 wineserver -w && return 0
    echo "note: wineboot failed or hung (try $try)" >&9
    wineserver -k >/dev/null 2>&1
  done
  return 1
}
