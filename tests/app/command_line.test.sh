#!/usr/bin/env bash
# telvarin's command line and its choice of database, from outside: --help and --version answer
# without a display, an unknown option ends with exit code 2, --database wins over the settings, and
# a program folder the user cannot write to (checked as the user nobody, since root writes anywhere)
# or one marked as shared sends the database to the user's own folder, made at the first start.
#
# Usage: command_line.test.sh <folder holding the built telvarin and telvarin-createdb>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
if [ ! -x "$bin/telvarin" ] || [ ! -x "$bin/telvarin-createdb" ]; then
    echo "SKIP: telvarin or telvarin-createdb is not built"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir -p "$work/program" "$work/home/.config/Quillmere"
cp "$bin/telvarin" "$work/program/"
program="$work/program/telvarin"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
# The splash off: nothing to wait for.
printf '[Telvarin]\nShowAgain=1\n' >"$XDG_CONFIG_HOME/Quillmere/Telvarin.conf"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Answers in the terminal: a platform that needs a display, and none.
for option in --help -h; do
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$option" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "$option exited $status: $(cat "$work/err")"
    grep -q -- "--database <FILE>" "$work/out" || fail "$option does not describe --database: $(cat "$work/out")"
    grep -q -- "-platform" "$work/out" && fail "$option lists Qt's own options"
done
env -u DISPLAY QT_QPA_PLATFORM=xcb "$program" --version >"$work/out" 2>"$work/err"
[ $? -eq 0 ] && grep -qx "Telvarin [0-9][0-9.]*" "$work/out" || fail "--version: $(cat "$work/out" "$work/err")"
for args in "--frobnicate" "--database" "stray.mdb" "--database x.mdb -q"; do
    # shellcheck disable=SC2086
    env -u DISPLAY QT_QPA_PLATFORM=xcb "$program" $args >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 2 ] || fail "telvarin $args exited $status, not 2"
    grep -q "^telvarin: .*" "$work/err" && grep -q "telvarin --help" "$work/err" ||
        fail "telvarin $args: no clear message: $(cat "$work/err")"
done

# In the user's language, taken from the environment: German where it is asked for, English where
# English comes first or the language has no translation.
env -u DISPLAY -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 LANGUAGE=de QT_QPA_PLATFORM=xcb "$program" --help >"$work/out"
grep -q "Öffnet DATEI statt der Datenbank" "$work/out" || fail "--help is not German: $(head -3 "$work/out")"
env -u DISPLAY -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 LANGUAGE=de QT_QPA_PLATFORM=xcb "$program" --frobnicate \
    2>"$work/err"
grep -q "Mehr dazu mit 'telvarin --help'" "$work/err" || fail "a usage error is not German: $(cat "$work/err")"
for english in "LANG=en_GB.UTF-8 LANGUAGE=en:de" "LANG=fr_FR.UTF-8 LANGUAGE=fr"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u LC_ALL -u LC_MESSAGES $english QT_QPA_PLATFORM=xcb "$program" --help >"$work/out"
    grep -q "Opens FILE instead of the database" "$work/out" || fail "--help under $english is not English"
done

# Runs the program offscreen for a few seconds: 124 (still running at its window or at a message box).
run() {
    QT_QPA_PLATFORM=offscreen timeout "${RUN_SECONDS:-6}" "$@" >"$work/run.out" 2>"$work/run.err"
}

# --database wins over a server in the settings (which cannot be reached) and over the program folder.
"$bin/telvarin-createdb" --demo "$work/named.mdb" >/dev/null || fail "telvarin-createdb failed"
printf '[Telvarin]\nShowAgain=1\n[Database]\nServer=postgresql://nobody@127.0.0.1:1/none\n' \
    >"$XDG_CONFIG_HOME/Quillmere/Telvarin.conf"
run "$program" --database "$work/named.mdb"
status=$?
[ "$status" -eq 124 ] || fail "--database FILE did not start (status $status): $(cat "$work/run.err")"
grep -q "Run-time error" "$work/run.err" && fail "--database FILE: $(cat "$work/run.err")"
# A missing file is reported, never made.
run "$program" --database "$work/missing.mdb"
grep -qF "Run-time error '3024'" "$work/run.err" && grep -qF "$work/missing.mdb" "$work/run.err" ||
    fail "--database with a missing file: $(cat "$work/run.err")"
[ -e "$work/missing.mdb" ] && fail "--database made a missing file"

# The settings' Database/File.
printf '[Telvarin]\nShowAgain=1\n[Database]\nFile=%s\n' "$work/missing-too.mdb" >"$XDG_CONFIG_HOME/Quillmere/Telvarin.conf"
run "$program"
grep -qF "$work/missing-too.mdb" "$work/run.err" || fail "Database/File was not the file opened: $(cat "$work/run.err")"
printf '[Telvarin]\nShowAgain=1\n' >"$XDG_CONFIG_HOME/Quillmere/Telvarin.conf"

# A shared installation: the user's database is made at the first start, the folder left alone.
touch "$work/program/shared-installation"
run "$program"
user_db="$XDG_DATA_HOME/Telvarin/Contacts.mdb"
[ -f "$user_db" ] || fail "no database was made in the user's folder: $(cat "$work/run.err")"
[ "$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM [Contact Types]").fetchone()[0])' "$user_db")" = 5 ] ||
    fail "the user's new database does not hold the five contact types"
[ -e "$work/program/Contacts.mdb" ] && fail "a database was made in the shared program folder"
rm -f "$work/program/shared-installation"

# A program folder nobody can write to, run as nobody: the real check of the folder, not the marker.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    chmod 0555 "$work/program"
    mkdir -p "$work/nobody"
    chown nobody "$work/nobody"
    HOME="$work/nobody" XDG_CONFIG_HOME="$work/nobody/.config" XDG_DATA_HOME="$work/nobody/.local/share" \
        run setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$program"
    [ -f "$work/nobody/.local/share/Telvarin/Contacts.mdb" ] ||
        fail "run as nobody, no database was made in nobody's folder: $(cat "$work/run.err")"
    grep -q "Run-time error" "$work/run.err" && fail "run as nobody: $(cat "$work/run.err")"
    chmod 0755 "$work/program"
else
    echo "note: not root (or no setpriv): the read-only program folder is checked by tst_database_location only"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: telvarin's command line and its choice of database"
