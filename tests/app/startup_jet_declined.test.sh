#!/usr/bin/env bash
# Start-up on a Jet file named Contacts.mdb, answering No to the offer to convert it: the program ends
# as it does for any file that is not a Telvarin database (the error box, a non-zero exit), and the
# file is left byte for byte as it was, with nothing beside it.
#
# Needs an X server and xdotool to answer the boxes as a person would; skipped without them.
# Usage: startup_jet_declined.test.sh <folder holding the built telvarin>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
if [ ! -x "$bin/telvarin" ]; then
    echo "SKIP: $bin/telvarin is not built"
    exit 77
fi
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: xvfb-run or xdotool missing"
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/home"
cp "$bin/telvarin" "$work/program/"
cp "$(dirname "$0")/../formats/data/node-adodb.mdb" "$work/program/Contacts.mdb"
before="$(sha256sum <"$work/program/Contacts.mdb")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
# The boxes are answered on the X server: not the platform CTest puts in the environment.
unset QT_QPA_PLATFORM

cat >"$work/drive.sh" <<'DRIVE'
program="$1"
work="$2"
"$program" 2>"$work/err" &
pid=$!
# $1: the title of the box to wait for, then the key that answers it.
answer() {
    local box=""
    for _ in $(seq 600); do  # a loaded machine may take its time
        box="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
        [ -n "$box" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$box" ]; then
        echo "no box titled $1 appeared"
        kill "$pid" 2>/dev/null
        exit 90
    fi
    sleep 0.3
    xdotool windowfocus --sync "$box" key "$2"
}
answer Question n
answer Telvarin Return
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "still running after the error box was closed"
    kill "$pid"
    exit 92
fi
wait "$pid"
exit $?
DRIVE

# A display number of its own, away from the ones other test runs on this machine start from.
QT_QPA_PLATFORM=xcb xvfb-run -a -n $((100 + RANDOM % 800)) bash "$work/drive.sh" "$work/program/telvarin" "$work" >"$work/out" 2>&1
status=$?
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1: $(cat "$work/out")"
grep -qF "Run-time error '3343':" "$work/err" || fail "no 'not a database' error: $(cat "$work/err")"
[ "$(sha256sum <"$work/program/Contacts.mdb")" = "$before" ] || fail "Contacts.mdb was changed"
[ "$(ls -A "$work/program" | sort | tr '\n' ' ')" = "Contacts.mdb telvarin " ] ||
    fail "files beside the program: $(ls -A "$work/program")"
if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: No leaves the earlier version's database as it was and start-up ends as for any foreign file"
