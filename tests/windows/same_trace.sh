#!/usr/bin/env bash
# zorble-sim.exe under Wine must write byte for byte the trace of the Linux zorble-sim on the same
# data.dat, draw calls included: the project's key scripts (one also under --sync-test 8), random
# two-player matches played to the end on other seeds, display rates, clocks and languages, a run
# with no keys at all, replays recorded by either and played by the other, frames saved as PNG,
# a trace and records kept under a folder named beyond ASCII, and hostile scripts, replays and
# data.dat refused (or played) alike.
#
#   tests/windows/same_trace.sh WINE_ZORBLE_SIM_EXE LINUX_ZORBLE_SIM LINUX_DATA_DIR KEYS...
#
# One line per failure naming the case, with the first differing line; exit 0 when all held.
set -u

win_sim=${1:?usage: same_trace.sh WINE_ZORBLE_SIM_EXE LINUX_ZORBLE_SIM LINUX_DATA_DIR KEYS...}
linux_sim=${2:?} data=${3:?}
shift 3
(( $# )) || { echo "FAIL: no key scripts given"; exit 1; }
for tool in wine wineboot wineserver cmp realpath; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# Absolute paths: Wine's drive Z: is the Linux root.
scripts=()
for f in "$data" "$@"; do
  [[ -e $f ]] || { echo "FAIL: $f is missing"; exit 1; }
  scripts+=("$(realpath "$f")")
done
data=${scripts[0]}
scripts=("${scripts[@]:1}")

# A Wine of our own, gone afterwards, made while the Linux runs go ahead.
. "$(dirname "$0")/wine-prefix.sh"
wine_prefix win-trace
export LC_ALL=C.UTF-8
(wine_boot && wineserver -p) &
booting=$!

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# run linux|win TRACE ARG...: one run; paths among the arguments are absolute. Sets $status.
run() {
  local side=$1 trace=$2 a args=()
  shift 2
  if [[ $side == linux ]]; then
    "$linux_sim" --data "$data" "$@" --trace "$trace" >"$work/stderr" 2>&1
  else
    if [[ -n $booting ]]; then
      wait "$booting" || { echo "FAIL: wineboot could not make a Wine prefix"; exit 1; }
      booting=
    fi
    for a in "$@"; do [[ $a == /* ]] && a=$(winpath "$a"); args+=("$a"); done
    wine_again "$win_sim" --data "$(winpath "$data")" "${args[@]}" --trace "$(winpath "$trace")" >"$work/stderr" 2>&1
  fi
  status=$?
}

# same_files NAME A B EXITS: true when A and B are byte for byte the same; else a failure showing
# the first line that differs.
same_files() {
  local name=$1 a=$2 b=$3 exits=$4 line
  if [[ ! -f $a || ! -f $b ]]; then
    fail "$name: no output (exit $exits): $(head -c 300 "$work/stderr")"
    return 1
  fi
  cmp -s "$a" "$b" && return 0
  if [[ $a == *.png ]]; then
    fail "$name: the PNG files differ"
    return 1
  fi
  line=$(cmp "$a" "$b" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p')
  line=${line:-$(($(wc -l <"$a") + 1))}
  fail "$name (exit $exits): first difference at line $line
  linux   $(sed -n "${line}p" "$a" | cut -c1-300)
  windows $(sed -n "${line}p" "$b" | cut -c1-300)"
  return 1
}

# same NAME ARG...: both builds, the same arguments; the same exit and the same trace.
same() {
  local name=$1 linux_status
  shift
  rm -f "$work/linux.jsonl" "$work/win.jsonl"
  run linux "$work/linux.jsonl" "$@"; linux_status=$status
  run win "$work/win.jsonl" "$@"
  if same_files "$name" "$work/linux.jsonl" "$work/win.jsonl" "$linux_status/$status" &&
     (( linux_status != status )); then
    fail "$name: exit $linux_status on Linux, $status on Windows"
  fi
}

# A two-player match from the title, both swords tapped at random, the result, back to the title
# and quit. The game moves a frame a pass, its match clock by the display's time: the match
# ends after 60 seconds of passes at the display rate.
random_script() {
  local seed=$1 fps=$2 key keys=(RSHIFT LSHIFT RSHIFT LSHIFT I)
  local pass=300 end=$((220 + 60 * fps))
  RANDOM=$seed
  printf '%s\n' '20 +Z' '21 -Z' '30 +DOWN' '31 -DOWN' '40 +Z' '41 -Z'
  while (( pass < end )); do
    key=${keys[RANDOM % ${#keys[@]}]}
    echo "$pass +$key"
    echo "$((pass + 1 + RANDOM % 4)) -$key"
    pass=$((pass + 6 + RANDOM % 30))
  done
  for k in 480:+SPACE 481:-SPACE 490:+DOWN 491:-DOWN 500:+Z 501:-Z 680:+DOWN 681:-DOWN 690:+Z 691:-Z; do
    echo "$((end + ${k%%:*})) ${k#*:}"
  done
}

# --- the project's key scripts -----------------------------------------------------------
plain=${scripts[0]}
for s in "${scripts[@]}"; do
  [[ $s == */two-player-to-quit.keys ]] && plain=$s
done
for s in "${scripts[@]}"; do
  same "${s##*/}" --script "$s" --trace-draws --no-pixels --passes 4600
  [[ $s == "$plain" ]] && cp "$work/linux.jsonl" "$work/plain.jsonl" 2>/dev/null
done
# Every pass played again from the state of 8 passes before: still the plain run's trace.
run win "$work/sync.jsonl" --script "$plain" --trace-draws --no-pixels --passes 4600 --sync-test 8
if same_files "${plain##*/} --sync-test 8" "$work/plain.jsonl" "$work/sync.jsonl" "$status" && (( status != 0 )); then
  fail "${plain##*/} --sync-test 8: exit $status: $(head -c 300 "$work/stderr")"
fi

# --- random matches to the end, and the title left alone -----------------------------------
randoms=(
  "3 60 0"
  "77 144 4294960000"  # the clock wraps during the match
  "2024 30 123456"
  "4294967295 120 1 --lang en"
)
for r in "${randoms[@]}"; do
  read -r seed fps clock lang <<<"$r"
  random_script "$seed" "$fps" >"$work/random-$seed.keys"
  same "random seed $seed fps $fps clock $clock${lang:+ $lang}" --script "$work/random-$seed.keys" \
    --seed "$seed" --fps "$fps" --clock-start "$clock" ${lang:+$lang} --trace-draws --no-pixels \
    --passes $((1200 + 60 * fps))
  tail -n1 "$work/win.jsonl" 2>/dev/null | grep -q '"end":"quit"' ||
    fail "random seed $seed: the match was not played to the end and quit: $(tail -n1 "$work/win.jsonl" | cut -c1-200)"
done
same "no keys, seed 9" --seed 9 --trace-draws --no-pixels --passes 1500

# --- replays both ways: a run recorded by one build, played by the other -------------------
rec=(--script "$work/random-77.keys" --seed 77 --fps 144 --clock-start 4294960000 --trace-draws --no-pixels)
for pair in "linux win" "win linux"; do
  read -r maker player <<<"$pair"
  rm -f "$work/run.zrp" "$work/made.jsonl" "$work/played.jsonl"
  run "$maker" "$work/made.jsonl" "${rec[@]}" --passes 9840 --record "$work/run.zrp"
  made=$status
  cp "$work/run.zrp" "$work/$maker.zrp" 2>/dev/null
  run "$player" "$work/played.jsonl" --replay "$work/run.zrp" --trace-draws --no-pixels
  if same_files "a replay from $maker played on $player" "$work/made.jsonl" "$work/played.jsonl" "$made/$status" &&
     (( made != 0 || status != 0 )); then
    fail "a replay from $maker played on $player: exit $made/$status"
  fi
done
cmp -s "$work/linux.zrp" "$work/win.zrp" || fail "the same run recorded by both builds gives different replay files"

# --- frames (the title, a match, a busy moment of turned sprites and added and faded light,
# the result), the trace and the records, on Windows all under a player's folder beyond ASCII --
home="$work/ユーザー Jürgen"
mkdir -p "$home/records" "$work/records"
shots=60,900,3459,4000
run linux "$work/linux.jsonl" --script "$plain" --passes 4600 --records "$work/records" \
  --shot "$shots" --shot-dir "$work/shots"
linux_status=$status
run win "$home/trace.jsonl" --script "$plain" --passes 4600 --records "$home/records" \
  --shot "$shots" --shot-dir "$home/shots"
if same_files "--records, --shot-dir and --trace under $home" "$work/linux.jsonl" "$home/trace.jsonl" \
     "$linux_status/$status" && (( linux_status != 0 || status != 0 )); then
  fail "--records, --shot-dir and --trace under $home: exit $linux_status/$status"
fi
for pass in ${shots//,/ }; do
  name=$(printf 'pass-%06d.png' "$pass")
  same_files "the frame of pass $pass" "$work/shots/$name" "$home/shots/$name" "$status"
done
[[ -n $(ls "$work/records") ]] || fail "--records: the Linux run kept nothing in its records folder"
diff -r "$work/records" "$home/records" >/dev/null ||
  fail "--records: the folders differ: $(diff -rq "$work/records" "$home/records" | head -3)"

# --- hostile files: the same refusal (exit status) from both, and the same trace where a run
# goes on; nothing hangs or crashes --------------------------------------------------------
# same_exit NAME ARG...: both builds refuse alike, and neither with a crash's status.
same_exit() {
  local name=$1 linux_status
  shift
  run linux "$work/linux.jsonl" "$@"; linux_status=$status
  run win "$work/win.jsonl" "$@"
  (( linux_status == status )) || fail "$name: exit $linux_status on Linux, $status on Windows: $(head -c 200 "$work/stderr")"
  (( status == 1 || status == 2 )) || fail "$name: exit $status, not a refusal"
}
h=$work/hostile
mkdir -p "$h/folder" "$h/cut" "$h/flipped"
head -c $((17 << 20)) /dev/zero | tr '\0' '#' >"$h/huge.keys"
printf '2147483648 +Z\n' >"$h/bad-pass.keys"
cp "$work/win.zrp" "$h/whole.zrp"
head -c 100 "$h/whole.zrp" >"$h/cut.zrp"
: >"$h/empty.zrp"
# data.dat cut in half, and with a byte of its table flipped: refused or played without the
# pictures it cannot read, but alike.
head -c $(($(stat -c %s "$data/data.dat") / 2)) "$data/data.dat" >"$h/cut/data.dat"
cp "$data/data.dat" "$h/flipped/data.dat"
printf '\x5a' | dd of="$h/flipped/data.dat" bs=1 seek=$(($(stat -c %s "$data/data.dat") - 40)) conv=notrunc 2>/dev/null
same_exit "a script that is a folder" --script "$h/folder"
same_exit "a script that is missing" --script "$h/none.keys"
same_exit "a script over 16 MiB" --script "$h/huge.keys"
same_exit "a pass past a signed int" --script "$h/bad-pass.keys"
same_exit "a replay cut short" --replay "$h/cut.zrp" --no-pixels
same_exit "an empty replay" --replay "$h/empty.zrp" --no-pixels
same_exit "a replay that is a folder" --replay "$h/folder" --no-pixels
same_exit "a shot folder under a file" --passes 2 --shot 1 --shot-dir "$h/whole.zrp/shots"
for d in cut flipped; do
  linux_data=$data data=$h/$d
  same "data.dat $d" --script "$plain" --passes 600 --trace-draws --no-pixels
  data=$linux_data
done

(( failures == 0 )) || exit 1
echo "zorble-sim.exe under Wine: every trace, replay, frame and refusal the same as on Linux"
