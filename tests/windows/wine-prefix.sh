# Sourced by the Windows tests: a Wine of the test's own, gone when the test ends; no display,
# no Mono or Gecko offered for download, no sound.
#   wine_prefix NAME   $work (a scratch folder) and $WINEPREFIX in it; removed at exit
#   wine_boot          makes the prefix and waits for Wine to settle; false when it cannot
wine_prefix() {
  work=$(mktemp -d "/tmp/zorble-$1.XXXXXX")
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv=d'
  unset DISPLAY WAYLAND_DISPLAY
  mkdir "$WINEPREFIX"
  trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
}
wine_boot() { wineboot -i >/dev/null 2>&1 && wineserver -w; }
