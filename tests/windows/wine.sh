#!/usr/bin/env bash
# Runs a Windows program under a Wine of its own, gone afterwards: wine.sh PROGRAM.exe ARGS...
set -u
# A whole online match runs in one go: a longer limit than a test's single runs.
ZORBLE_WINE_LIMIT=${ZORBLE_WINE_LIMIT:-240}
. "$(dirname "$0")/wine-prefix.sh"
wine_prefix wine
wine "$@"
