#!/usr/bin/env bash
# zorble-pack.exe under Wine beside the Linux zorble-pack: a tree with names beyond ASCII packed
# into the very bytes Linux packs and extracted back, both tools listing alike (data.dat too);
# then archives whose names Windows would read as devices, drives, streams or other names, each
# refused with exit 1 and one line before anything is written; then links standing in DEST.
#
#   tests/windows/pack.sh BUILD_WIN_DIR LINUX_BUILD_DIR
#
# One line per failure; exit 0 when everything held.
set -u

win_build=${1:?usage: pack.sh BUILD_WIN_DIR LINUX_BUILD_DIR}
linux_build=${2:?usage: pack.sh BUILD_WIN_DIR LINUX_BUILD_DIR}
exe=$win_build/zorble-pack.exe
lin=$linux_build/zorble-pack
data=$linux_build/data.dat
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in wine wineboot wineserver perl cmp diff; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
for f in "$exe" "$lin" "$data"; do
  [[ -f $f ]] || { echo "FAIL: $f is missing"; exit 1; }
done
exe=$(cd "${exe%/*}" && pwd)/${exe##*/}
lin=$(cd "${lin%/*}" && pwd)/${lin##*/}
data=$(cd "${data%/*}" && pwd)/${data##*/}

# A Wine of our own, gone afterwards. Wine spells Unix file names in the locale's character
# set: UTF-8, so that any name a Windows disk holds fits.
. "$(dirname "$0")/wine-prefix.sh"
wine_prefix pack-win
export LC_ALL=C.UTF-8
if ! wine_boot; then
  echo "FAIL: wineboot could not make a Wine prefix"
  exit 1
fi
cd "$work" || exit 1
# One server for every run, not one started and stopped for each.
wineserver -p
win() { wine "$exe" "$@"; }

# --- a round trip, and the same bytes as Linux ---------------------------------------------
mkdir -p tree/データ tree/sub/deep
printf 'ü\n' > tree/データ/ü.txt
printf '\r\n\0\377\n\032' > tree/sub/crlf.bin  # bytes a text-mode stream would change
seq 1 5000 > tree/sub/deep/numbers.txt
: > tree/empty
# The archive keeps each file's time: the same for both.
find tree -exec touch -d '2024-02-03 04:05:06 UTC' {} +
win create tree win.dat || fail "zorble-pack.exe create exited $?"
"$lin" create tree linux.dat || fail "Linux zorble-pack create exited $?"
cmp -s win.dat linux.dat || fail "zorble-pack.exe's archive of a tree differs from Linux's"
win extract win.dat out || fail "zorble-pack.exe extract exited $?"
diff -r tree out >/dev/null 2>&1 || fail "the tree extracted by zorble-pack.exe differs from the one packed"
for archive in win.dat "$data"; do
  win list "$archive" > list-win.txt 2>&1
  "$lin" list "$archive" > list-linux.txt 2>&1
  cmp -s list-win.txt list-linux.txt || fail "zorble-pack.exe lists $archive otherwise than Linux"
done
win extract "$data" data-win >/dev/null 2>&1 || fail "zorble-pack.exe cannot extract $data"
"$lin" extract "$data" data-linux
diff -r data-win data-linux >/dev/null 2>&1 || fail "zorble-pack.exe extracts $data otherwise than Linux"
rm -rf tree out data-win data-linux

# --- names Windows cannot hold as themselves -----------------------------------------------
# Every path under the scratch folder and the Wine prefix, each file's size and time (less what
# Wine itself rewrites on each run): a write anywhere, drive C's folder included, shows.
snapshot() {
  find "$work" \( -path "$WINEPREFIX/dosdevices" -o -path "$WINEPREFIX/*.reg" \) -prune -o \
    -type d -printf '%p/\n' -o -printf '%p %s %T@\n' | sort
}
# A refusal: nothing touched outside DEST, no DEST made, exit 1 and one line; the first that
# fails is said.
refused() {  # WHAT ARCHIVE
  local dest=${2%.dat}-dest before err rc
  before=$(snapshot)
  err=$(win extract "$2" "$dest" 2>&1 >/dev/null)
  rc=$?
  if [[ $(snapshot | grep -v "^$work/$dest/") != "$before" ]]; then fail "$1: written outside DEST"
  elif [[ -e $dest ]]; then fail "$1: DEST was written (exit $rc)"
  elif (( rc != 1 )); then fail "$1: zorble-pack.exe extract exited $rc, not 1"
  elif [[ -z $err || $err == *$'\n'* ]]; then fail "$1: not one line: $err"
  fi
}
# One archive per name, made by the Linux tool (Linux holds every one of them), each after a
# plain 0.txt that would be written first if the refusal came late.
pack_one() {  # DIR NAME
  mkdir -p "$1/src/$(dirname "$2")" && echo zero > "$1/src/0.txt" && echo x > "$1/src/$2" &&
    "$lin" create --unscrambled --store "$1/src" "$1.dat" && rm -rf "$1"
}
n=0
while IFS= read -r name; do
  n=$((n + 1))
  pack_one "case$n" "$name" || { fail "$name: Linux zorble-pack cannot pack it"; continue; }
  refused "$name" "case$n.dat"
done <<'EOF'
CON
Con.txt
sub/nul.txt
nul/x.txt
AUX .png
prn.tar.gz
COM1
lpt9.log
COM¹
LPT³.txt
C:x
x:stream
f::$DATA
trail.
trail 
sub./x
a<b
a>b
say"
a|b
what?
*.png
tab	here
EOF
# A separator in a name: Linux cannot pack one, so a name of the same length and upper-cased
# byte sum is packed and rewritten in place, as written and upper-cased.
while read -r from to; do
  n=$((n + 1))
  pack_one "case$n" "$from" || { fail "$from: Linux zorble-pack cannot pack it"; continue; }
  perl -0777 -pi -e 'BEGIN { ($f, $t) = splice @ARGV, 0, 2 } s/\Q$f\E/$t/g; $f = uc $f; $t = uc $t; s/\Q$f\E/$t/g' \
    "$from" "$to" "case$n.dat"
  refused "$to" "case$n.dat"
done <<'EOF'
a]a a\b
..]uo ..\up
]]?]@ \\?\C
EOF

# --- links standing in DEST: replaced or refused, never written through ---------------------
mkdir -p src/sub outside/deep
echo packed > src/victim.txt
echo planted > src/sub/planted.txt
"$lin" create src links.dat
rm -rf src
echo victim > outside/victim.txt
outside_was=$(find outside -printf '%p %s %T@\n' | sort)
through_links() {  # WHAT
  local err rc
  err=$(win extract links.dat dest 2>&1 >/dev/null)
  rc=$?
  if [[ $(find outside -printf '%p %s %T@\n' | sort) != "$outside_was" ]]; then fail "$1: written through"
  elif [[ -L dest/victim.txt || $(cat dest/victim.txt 2>&1) != packed ]]; then fail "$1: victim.txt not replaced"
  elif (( rc != 1 )); then fail "$1: zorble-pack.exe extract exited $rc, not 1"
  elif [[ $err != "zorble-pack: dest/sub/planted.txt: a link or a file stands in the way" ]]; then fail "$1: $err"
  fi
  rm -rf dest
}
mkdir dest
wine cmd /c mklink /J 'dest\sub' 'outside' >/dev/null 2>&1
if [[ -e dest/sub || -L dest/sub ]]; then
  through_links "a junction in DEST"
else
  echo "note: this Wine cannot make a junction (mklink /J): that case is not checked"
  rm -rf dest
fi
# What Wine shows of a Unix link is the place it leads to, with no reparse point.
mkdir dest
ln -s ../outside/victim.txt dest/victim.txt
ln -s ../outside dest/sub
through_links "Unix links in DEST"

(( failures == 0 )) || exit 1
echo "zorble-pack.exe under Wine: $n names refused; round trip, archive and lists as Linux's"
