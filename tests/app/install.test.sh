#!/usr/bin/env bash
# `cmake --install` into a fresh prefix as a desktop user would: the program folder is complete, the
# desktop entry and the metainfo pass their validators, a database is made only where there is none
# (and never replaced), and the installed launcher starts the program as far as its main window.
#
# Usage: install.test.sh <folder holding the built telvarin>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
build="$(cd "$bin/.." && pwd)"
if [ ! -x "$bin/telvarin" ] || [ ! -x "$bin/telvarin-createdb" ]; then
    echo "SKIP: telvarin or telvarin-createdb is not built"
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
program="$prefix/lib/telvarin"
id="com.quillmere.Telvarin"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install1.out" 2>&1; then
    cat "$work/install1.out"
    echo "FAIL: cmake --install failed"
    exit 1
fi

for file in "$program/telvarin" "$program/telvarin-createdb" "$program/telvarin-jet-reader" "$prefix/bin/telvarin"; do
    [ -x "$file" ] || fail "not installed as a program: $file"
done
for file in "$program/HAND-M.CUR" "$program/Splash/telvarin.png" "$program/skins/Harbour/o.cjs" \
    "$program/Contacts.mdb" "$prefix/share/applications/$id.desktop" "$prefix/share/metainfo/$id.metainfo.xml" \
    "$prefix/share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$file" ] || fail "not installed: $file"
done
for size in 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "not installed: $icon"
    # PNG width and height are the big-endian words at bytes 16 and 20.
    dims="$(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')"
    [ "$dims" = "${size}x${size}" ] || fail "$icon is $dims, not ${size}x${size}"
done
[ "$(head -c 15 "$program/Contacts.mdb")" = "SQLite format 3" ] || fail "the installed Contacts.mdb is no database"
# The entry names the launcher, which is on PATH.
grep -qx 'Exec=telvarin' "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not run telvarin"
grep -qx 'Categories=Office;ContactManagement;' "$prefix/share/applications/$id.desktop" ||
    fail "the desktop entry is not in Office;ContactManagement;"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" >"$work/dfv.out" 2>&1 ||
        fail "desktop-file-validate: $(cat "$work/dfv.out")"
    # It reports warnings with a zero status.
    [ -s "$work/dfv.out" ] && fail "desktop-file-validate: $(cat "$work/dfv.out")"
else
    fail "desktop-file-validate is missing (scripts/install-deps.sh installs desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/asv.out" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/asv.out")"
else
    fail "appstreamcli is missing (scripts/install-deps.sh installs appstream)"
fi

# A second installation keeps the database there, whatever it holds.
"$program/telvarin-createdb" --demo "$work/other.mdb" >/dev/null || fail "the installed telvarin-createdb failed"
mv "$work/other.mdb" "$program/Contacts.mdb"
before="$(sha256sum <"$program/Contacts.mdb")"
cmake --install "$build" --prefix "$prefix" >"$work/install2.out" 2>&1 || fail "a second cmake --install failed"
[ "$(sha256sum <"$program/Contacts.mdb")" = "$before" ] || fail "a second installation replaced Contacts.mdb"
grep -q "Kept: .*Contacts.mdb" "$work/install2.out" || fail "the second installation did not say it kept the database"

# Started once from the launcher, with a home of its own and the splash switched off: it must get to
# its main window and stay there (a failed start-up ends at once with an error report).
mkdir -p "$work/home/.config/Quillmere"
printf '[Telvarin]\nShowAgain=1\n' >"$work/home/.config/Quillmere/Telvarin.conf"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    cat >"$work/drive.sh" <<'DRIVE'
"$1" 2>"$2/x11.err" &
pid=$!
for _ in $(seq 200); do
    window="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Telvarin$' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    kill "$pid" 2>/dev/null
    exit 90
fi
kill "$pid"
wait "$pid"
exit 0
DRIVE
    QT_QPA_PLATFORM=xcb xvfb-run -a -n $((100 + RANDOM % 800)) bash "$work/drive.sh" "$prefix/bin/telvarin" "$work" >"$work/x11.out" 2>&1 ||
        fail "the installed program showed no main window: $(cat "$work/x11.out" "$work/x11.err")"
else
    QT_QPA_PLATFORM=offscreen timeout 5 "$prefix/bin/telvarin" >"$work/run.out" 2>"$work/run.err"
    status=$?
    [ "$status" -eq 124 ] || fail "the installed program ended with status $status: $(cat "$work/run.err")"
fi
grep -q "Run-time error" "$work"/*.err 2>/dev/null && fail "the installed program reported: $(cat "$work"/*.err)"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: installed into $prefix, validated, and started from the launcher"
