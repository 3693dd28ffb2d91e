#!/usr/bin/env bash
# Calls through real softphones into the call log: three baresip instances on 127.0.0.1 (free ports,
# private config folders, a sine tone for a microphone and no sound card), the program linked to one
# of them through ctrl_tcp, and from the other two: an answered call, a missed call, a call from a
# number no contact has, and a call during which the linked softphone is killed. Each must be in the
# database with its direction, state and duration (within a second). Skipped (77) only where baresip
# cannot start.
#
# Usage: softphone_calls.test.sh <folder holding the built programs>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
command -v baresip >/dev/null || skip "baresip is not installed"
modules=/usr/lib/baresip/modules
for m in ctrl_tcp ausine aufile opus account menu; do
    [ -f "$modules/$m.so" ] || skip "baresip has no $m module"
done
for program in telvarin telvarin-createdb; do
    [ -x "$bin/$program" ] || { echo "FAIL: $bin/$program is not built"; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "FAIL: sqlite3 is needed to read the database"; exit 1; }

work="$(mktemp -d)"
pids=()
stop() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap stop EXIT
failures=0

# A port nobody listens on over TCP (the SIP port takes the next one for TLS, the control port is apart).
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
free_port() {
    local port
    for _ in $(seq 50); do
        port=$((20000 + (RANDOM % 2000) * 10))
        port_in_use "$port" || port_in_use "$((port + 1))" || port_in_use "$((port + 2))" || {
            echo "$port"
            return
        }
    done
    return 1
}

# start NAME ACCOUNTS…: a softphone with its own folder; sets ${NAME}_sip, ${NAME}_ctl and ${NAME}_pid.
start() {
    local name="$1" sip ctl folder="$work/$1"
    shift
    mkdir -p "$folder"
    sip="$(free_port)" || skip "no free port"
    ctl=$((sip + 5))
    cat >"$folder/config" <<CONF
poll_method		epoll
sip_listen		127.0.0.1:$sip
net_interface		127.0.0.1
audio_player		aufile,/dev/null
audio_source		ausine,440
audio_alert		aufile,/dev/null
module_path		$modules
module			opus.so
module			ausine.so
module			aufile.so
module_app		account.so
module_app		menu.so
module_app		ctrl_tcp.so
ctrl_tcp_listen		127.0.0.1:$ctl
CONF
    : >"$folder/accounts"
    for account in "$@"; do
        echo "${account//@PORT/@127.0.0.1:$sip}" >>"$folder/accounts"
    done
    baresip -f "$folder" </dev/null >"$folder/log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    for _ in $(seq 50); do
        port_in_use "$ctl" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    port_in_use "$ctl" || skip "baresip $name did not start: $(tail -n 3 "$folder/log")"
    printf -v "${name}_sip" '%s' "$sip"
    printf -v "${name}_ctl" '%s' "$ctl"
    printf -v "${name}_pid" '%s' "$pid"
}

# command CONTROL-PORT JSON: one command to a softphone the test drives.
command_to() {
    local fd
    exec {fd}<>"/dev/tcp/127.0.0.1/$1" || return 1
    printf '%d:%s,' "${#2}" "$2" >&"$fd"
    sleep 0.3
    exec {fd}>&-
}
dial() { command_to "$1" "{\"command\":\"dial\",\"params\":\"$2\",\"token\":\"d\"}"; }
hangup() { command_to "$1" '{"command":"hangup","token":"h"}'; }

# The desk's softphone answers calls to "desk" by itself and lets calls to "ring" ring.
start desk "<sip:desk@PORT>;regint=0;answermode=auto" "<sip:ring@PORT>;regint=0"
start ann "<sip:+442079460018@PORT>;regint=0"
start stranger "<sip:+442079460777@PORT>;regint=0"

db="$work/Contacts.mdb"
"$bin/telvarin-createdb" "$db" >/dev/null || { echo "FAIL: no database"; exit 1; }
sqlite3 "$db" "INSERT INTO Contacts (FirstName, LastName, WorkPhone) VALUES ('Ann', 'Lee', '(020) 7946 0018')"
home="$work/home"
mkdir -p "$home/.config/Quillmere" "$work/run"
chmod 700 "$work/run"
cat >"$home/.config/Quillmere/Telvarin.conf" <<CONF
[Telvarin]
ShowAgain=0

[Telephony]
Link=127.0.0.1:$desk_ctl
Region=GB
CONF
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
    "$bin/telvarin" --database "$db" >"$work/program.out" 2>&1 &
program=$!
pids+=("$program")
# The program links once its window is up.
linked=""
for _ in $(seq 150); do
    ls "$work/run"/telvarin-softphone-*.lock >/dev/null 2>&1 && linked=1 && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
[ -n "$linked" ] || { echo "FAIL: the program did not link to the softphone: $(cat "$work/program.out")"; exit 1; }
sleep 1

desk_uri="sip:desk@127.0.0.1:$desk_sip"
ring_uri="sip:ring@127.0.0.1:$desk_sip"

dial "$ann_ctl" "$desk_uri"
sleep 3
hangup "$ann_ctl"
sleep 1
dial "$ann_ctl" "$ring_uri"
sleep 2
hangup "$ann_ctl"
sleep 1
dial "$stranger_ctl" "$desk_uri"
sleep 2
hangup "$stranger_ctl"
sleep 1
dial "$ann_ctl" "$desk_uri"
sleep 3
kill -9 "$desk_pid"
sleep 2
hangup "$ann_ctl"
sleep 1

kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$work/program.out")"

# duration_ok NOTES EXPECTED-SECONDS: the call's "Duration m:ss" within a second.
duration_ok() {
    local text m s
    text="$(grep -o 'Duration [0-9]*:[0-9][0-9]' <<<"$1" | head -n 1)"
    [ -n "$text" ] || return 1
    m="${text#Duration }"
    s=$((10#${m#*:} + 60 * ${m%%:*}))
    [ "$s" -ge $(($2 - 1)) ] && [ "$s" -le $(($2 + 1)) ]
}
check() {  # check TABLE ROW-NUMBER SUBJECT SECONDS
    local row subject notes
    row="$(sqlite3 -separator '|' "$db" "SELECT Subject, replace(Notes, char(10), ' ') FROM $1 ORDER BY CallID LIMIT 1 OFFSET $2")"
    subject="${row%%|*}"
    notes="${row#*|}"
    if [ "$subject" != "$3" ]; then
        fail "$1 row $2 has the subject \"$subject\", not \"$3\""
    elif ! duration_ok "$notes" "$4"; then
        fail "$1 row $2 ($3) lasted not ${4}s: $notes"
    else
        echo "PASS: $3, ${4}s: $notes"
    fi
}
calls="$(sqlite3 "$db" "SELECT count(*) FROM Calls WHERE ContactID = (SELECT ContactID FROM Contacts WHERE LastName = 'Lee')")"
unknown="$(sqlite3 "$db" "SELECT count(*) FROM UnknownCalls")"
[ "$calls" = 3 ] || fail "Ann has $calls calls in the log, not 3"
[ "$unknown" = 1 ] || fail "$unknown calls of unknown numbers were kept, not 1"
check Calls 0 "Incoming call" 3
check Calls 1 "Missed call" 0
check Calls 2 "Incoming call (link to the softphone lost)" 3
check UnknownCalls 0 "Incoming call" 2
today="$(date +%F)"
dated="$(sqlite3 "$db" "SELECT count(*) FROM Calls WHERE CallDate = '$today' AND CallTime LIKE '__:__:__'")"
[ "$dated" = 3 ] || fail "the calls are not dated today with a time of day ($dated of 3)"
grep -q "+442079460777" <<<"$(sqlite3 "$db" "SELECT CallerNumber FROM UnknownCalls")" ||
    fail "the unknown caller's number was not kept"

[ "$failures" -eq 0 ] || exit 1
echo "every call is in the log"
