#!/usr/bin/env bash
# Screenshots of the game's scenes for the gallery, made with zorble-sim:
# the title, a one-player match, a two-player match with a blast, the creature variant and
# the result screen.  usage: gallery-shots.sh ZORBLE_SIM OUT_DIR
set -euo pipefail
sim=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A menu walk (pass: key taps), then a sword hammered from pass $3 to $4 every 6 passes.
keys() {  # menu-taps hammer-key from to
  printf '%s\n' "$1" | tr ';' '\n'
  for ((p = $3; p < $4; p += 6)); do
    printf '%d +%s\n%d -%s\n' "$p" "$2" $((p + 3)) "$2"
  done
}
shoot() {  # name script-file pass
  "$sim" --script "$2" --passes "$3" --shot "$3" --shot-dir "$work/$1" --trace /dev/null
  cp "$work/$1/pass-$(printf %06d "$3").png" "$out/$1.png"
}
menu_1p="20 +Z;21 -Z;30 +Z;31 -Z;40 +Z;41 -Z"
menu_2p="20 +Z;21 -Z;30 +DOWN;31 -DOWN;40 +Z;41 -Z"
menu_zorble="18 +P;20 +DOWN;21 -DOWN;22 -P;30 +Z;31 -Z;40 +DOWN;41 -DOWN;50 +Z;51 -Z"

printf '1 +Z\n2 -Z\n' > "$work/none.keys"
shoot title "$work/none.keys" 40

keys "$menu_1p" Z 260 900 > "$work/1p.keys"
shoot match-one-player "$work/1p.keys" 700

# The two-player match: shoot the first blast at its fireball.
keys "$menu_2p" RSHIFT 260 4200 > "$work/2p.keys"
keys "" LSHIFT 263 4200 >> "$work/2p.keys"
"$sim" --script "$work/2p.keys" --passes 3700 --trace "$work/2p.trace"
blast=$(grep -o '"pass":[0-9]*,[^}]*"BlastTimerP1":55' "$work/2p.trace" | head -1 | sed 's/"pass":\([0-9]*\).*/\1/')
shoot match-two-players-blast "$work/2p.keys" "${blast:-2000}"

keys "$menu_zorble" RSHIFT 280 900 > "$work/zorble.keys"
keys "" LSHIFT 283 900 >> "$work/zorble.keys"
shoot creature-variant "$work/zorble.keys" 800

shoot result "$work/2p.keys" 4300
echo "scene shots: $out"
