#!/usr/bin/env bash
# Start-up without a database: the program reports the error number and description in a message
# box, ends with a non-zero status once the box is closed, and never shows its main window.
#
# A message box waits for a person. Where an X server and xdotool are at hand (xvfb-run, xdotool),
# the test closes the box as a person would and checks the exit status and the windows shown.
# Without them it runs on the offscreen platform, reads the report the program also writes to its
# error stream, and can only check that the program stopped at the box instead of going on.
#
# Usage: startup_failure.test.sh <folder holding the built telvarin>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
if [ ! -x "$bin/telvarin" ]; then
    echo "SKIP: $bin/telvarin is not built"
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/home"
cp "$bin/telvarin" "$work/program/"  # and nothing else: no Contacts.mdb, no splash, no skin

# The user's own settings stay out of reach.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
expected_number="Run-time error '3024':"
expected_file="$work/program/Contacts.mdb"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

check_report() {  # $1: the program's error stream
    grep -qF "$expected_number" "$1" || fail "no error number in the report: $(cat "$1")"
    grep -qF "$expected_file" "$1" || fail "the report does not name the missing file: $(cat "$1")"
}

# 1. Offscreen: the program must stop at the error box (it waits there) and must not exit 0.
start=$(date +%s)
QT_QPA_PLATFORM=offscreen timeout 5 "$work/program/telvarin" >"$work/offscreen.out" 2>"$work/offscreen.err"
status=$?
if [ "$status" -eq 0 ]; then
    fail "exit status 0 without a database"
elif [ "$status" -ne 124 ] && [ "$status" -ne 1 ]; then
    fail "unexpected exit status $status (crash?)"
fi
check_report "$work/offscreen.err"
[ -e "$expected_file" ] && fail "start-up created $expected_file"

# 2. On an X server: close the box as a person would.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    cat >"$work/drive.sh" <<'EOF'
program="$1"
work="$2"
"$program" 2>"$work/x11.err" &
pid=$!
box=""
for _ in $(seq 200); do
    box="$(xdotool search --onlyvisible --name '^Telvarin$' 2>/dev/null | head -n 1)"
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$box" ]; then
    echo "no window titled Telvarin appeared"
    kill "$pid" 2>/dev/null
    exit 90
fi
# Only the error box is on the screen: the main window was never shown.
xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u >"$work/visible"
if [ "$(wc -l <"$work/visible")" -ne 1 ]; then
    echo "windows on screen while the error box is up: $(wc -l <"$work/visible")"
    kill "$pid" 2>/dev/null
    exit 91
fi
sleep 0.3  # the box takes the keyboard once it has been mapped
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "still running after the box was closed"
    kill "$pid"
    exit 92
fi
wait "$pid"
exit $?
EOF
    # The X half needs the X platform, whatever platform the caller's environment names; a display
    # number of its own, away from the one other runs on this machine start from.
    QT_QPA_PLATFORM=xcb xvfb-run -a -n $((100 + RANDOM % 800)) bash "$work/drive.sh" "$work/program/telvarin" "$work" >"$work/x11.out" 2>&1
    status=$?
    case "$status" in
        1) ;;
        0) fail "exit status 0 after the error box" ;;
        90 | 91 | 92) fail "$(cat "$work/x11.out")" ;;
        *) fail "exit status $status after the error box: $(cat "$work/x11.out")" ;;
    esac
    check_report "$work/x11.err"
    echo "X server: box closed with Enter, exit status $status, $(($(date +%s) - start)) s in all"
else
    echo "NOTE: xvfb-run or xdotool missing: the exit status after closing the box was not checked"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: start-up without a database reports the error and ends"
