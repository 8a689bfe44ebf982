#!/usr/bin/env bash
# Runs a Windows program under a Wine of its own, gone afterwards: wine.sh PROGRAM.exe ARGS...
set -u
. "$(dirname "$0")/wine-prefix.sh"
wine_prefix wine
wine "$@"
