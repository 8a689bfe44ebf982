#!/bin/bash
# Two zorble-sim sides of an online match through a zorble-relay on this machine.
#   match.sh CASE SIM RELAY DIR [SIM2...]
# Cases: clean, slow (50 ms each way), lossy (150 ± 30 ms, 10 % of messages dropped), stall (one
# side stops for 2 s mid-match): both sides end the match with the same trace and replay, and
# the replay plays back to that trace. desync (one side's game is disturbed), killed (one side
# dies), relay-stopped: both sides that are left end with status 1 and say why. browser, windows: side 2 is
# SIM2 (node zorble-sim.js, or wine.sh zorble-sim.exe), a clean match otherwise.
set -u
case=$1 sim=$2 relay=$3 dir=$4
shift 4
sim2=("$@")
[ ${#sim2[@]} -gt 0 ] || sim2=("$sim")
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 2
fail() { echo "FAIL ($case): $*"; for f in e1 e2 relay.err; do [ -s $f ] && sed "s/^/  $f: /" $f; done; exit 1; }

"$relay" --listen 127.0.0.1:0 >relay.out 2>relay.err &
relay_pid=$!
# Whatever is left is ended, and never waited for past a few seconds.
finish() {
  kill $relay_pid $p1 $p2 2>/dev/null
  for _ in $(seq 50); do kill -0 $relay_pid $p1 $p2 2>/dev/null || break; sleep 0.1; done
  kill -KILL $relay_pid $p1 $p2 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT
p1= p2=
for _ in $(seq 50); do grep -q listening relay.out && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' relay.out)
[ -n "$port" ] || fail "the relay did not start"
url=ws://127.0.0.1:$port/
# A room of this run's own: the release and sanitizer suites run these cases at the same time,
# and a side is stopped or killed by its room.
room=$(printf '%s %s' "$case" "$$" | md5sum | tr 0-9a-f A-P | cut -c1-6)

# Each side swings now and then, the other side at other passes.
awk 'BEGIN { for (p = 200; p < 3800; p += 37 + (p * 7) % 23) printf "%d +RSHIFT\n%d -RSHIFT\n", p, p + 3 }' >s1
awk 'BEGIN { for (p = 210; p < 3800; p += 41 + (p * 5) % 19) printf "%d +LSHIFT\n%d -LSHIFT\n", p, p + 3 }' >s2

link1= link2= fps=240 env2=
case $case in
clean | browser | windows) ;;
slow) link1=delay=50 link2=delay=50 ;;
lossy) link1=delay=150,jitter=30,drop=10,seed=1 link2=delay=150,jitter=30,drop=10,seed=2 fps=60 ;;
stall | killed | relay-stopped) ;;
desync) env2=ZORBLE_ONLINE_DISTURB=900 ;;
*) echo "no case $case"; exit 2 ;;
esac
side() {  # side N LINK [ENV]
    local n=$1 link=$2 run=("$sim")
    [ "$n" = 2 ] && run=("${sim2[@]}")
    env ${3:-} "${run[@]}" --online "$url" --room "$room" --side "$n" --script s$n --fps $fps --trace t$n \
        --record r$n ${link:+--link $link} >o$n 2>e$n
    echo $? >rc$n
}
side 1 "$link1" & p1=$!
sleep 0.3
side 2 "$link2" "$env2" & p2=$!
sleep 3
case $case in
stall) pkill -STOP -f -- "--room $room --side 2" ; sleep 2; pkill -CONT -f -- "--room $room --side 2" ;;
killed) pkill -KILL -f -- "--room $room --side 2" ;;
relay-stopped) kill -TERM $relay_pid ;;
esac
wait $p1 $p2
rc1=$(cat rc1 2>/dev/null) rc2=$(cat rc2 2>/dev/null)

case $case in
clean | slow | lossy | stall | browser | windows)
    [ "$rc1" = 0 ] && [ "$rc2" = 0 ] || fail "exit $rc1 and $rc2"
    cmp -s t1 t2 || fail "the two sides' traces differ"
    cmp -s r1 r2 || fail "the two sides' replays differ"
    tail -1 t1 | grep -q '"end":"passes","exit":0' || fail "the match did not end: $(tail -1 t1)"
    "$sim" --replay r1 --trace tr 2>er || fail "the replay does not play: $(cat er)"
    cmp -s t1 tr || fail "the replay's trace differs from the match's"
    grep -q '"ScoreP1":[1-9]' t1 && grep -q '"ScoreP2":[1-9]' t1 || fail "neither side scored"
    ;;
desync)
    [ "$rc1" = 1 ] && [ "$rc2" = 1 ] || fail "exit $rc1 and $rc2"
    grep -q "games differ at pass" e1 && grep -q "games differ at pass" e2 || fail "not reported as a desync"
    # Checksums go every 60 passes: the first after the fault tells, on both sides.
    for t in t1 t2; do
        passes=$(tail -1 $t | sed -n 's/.*"passes":\([0-9]*\).*/\1/p')
        [ "${passes:-99999}" -le $((900 + 60 + 90)) ] || fail "$t went on to pass $passes after the fault at 900"
    done
    [ -s r1 ] && [ -s r2 ] || fail "the replays were not kept for looking into"
    ;;
killed)
    [ "$rc1" = 1 ] || fail "the side left alone exited $rc1"
    grep -q "the other player left" e1 || fail "side 1 was not told the other left"
    ;;
relay-stopped)
    [ "$rc1" = 1 ] && [ "$rc2" = 1 ] || fail "exit $rc1 and $rc2"
    for e in e1 e2; do grep -Eq "relay|left" $e || fail "$e does not say the relay went"; done
    ;;
esac
echo "ok ($case)"
