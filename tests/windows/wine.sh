#!/usr/bin/env bash
# Runs a Windows program under a Wine of its own, gone afterwards: wine.sh PROGRAM.exe ARGS...
set -u
prefix=$(mktemp -d /tmp/zorble-wine.XXXXXX)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv=d'
unset DISPLAY WAYLAND_DISPLAY
wine "$@"
status=$?
wineserver -k >/dev/null 2>&1
rm -rf "$prefix"
exit $status
