#!/usr/bin/env bash
# telvarin-cli from outside, as a script would use it: each subcommand's round trip on a temporary
# database, the database it chooses by itself (beside the program, or the settings' file), exit codes
# 0/1/2 with messages on the error stream only, and telvarin-createdb's command line.
#
# Usage: cli.test.sh <folder holding the built telvarin-cli and telvarin-createdb>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
if [ ! -x "$bin/telvarin-cli" ] || [ ! -x "$bin/telvarin-createdb" ]; then
    echo "SKIP: telvarin-cli or telvarin-createdb is not built"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A program folder of its own (the tool looks beside itself, as the program does) and settings of its own.
mkdir -p "$work/program" "$work/home/.config"
cp "$bin/telvarin-cli" "$bin/telvarin-createdb" "$bin/telvarin-jet-reader" "$work/program/"
cli="$work/program/telvarin-cli"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
db="$work/contacts.mdb"

. "$(dirname "$0")/../support/ScriptChecks.sh"
expect() { expect_exit "$cli" "$@"; }
sql() { # the first column of a query, through Python's sqlite3 (outside the code under test)
    python3 -c 'import sqlite3,sys; print("\n".join(str(r[0]) for r in sqlite3.connect(sys.argv[1]).execute(sys.argv[2])))' "$@"
}

# Usage errors: exit 2, a message, nothing on standard output.
expect 2 "No command given"
expect 2 "Unknown command 'frobnicate'" frobnicate
expect 2 "Unknown option 'bogus'" list --bogus
expect 2 "Unknown option 'bogus'" --bogus list
expect 2 "FILE is missing" create
expect 2 "Unexpected argument 'extra'" create "$work/a.mdb" extra
expect 2 "--duplicates takes skip or add" import --duplicates maybe "$work/x.vcf"
expect 2 "--format takes vcf or csv" --database "$db" export --format pdf "$work/x.pdf"
expect 2 "--contact takes a ContactID" --database "$db" export --contact seven "$work/x.vcf"
[ -s "$work/out" ] && fail "a usage error wrote to standard output: $(cat "$work/out")"
expect 0 "" --help
grep -q "create" "$work/out" && grep -q "export" "$work/out" || fail "--help does not list the commands: $(cat "$work/out")"
expect 0 "" import --help
grep -q -- "--duplicates" "$work/out" || fail "import --help does not describe --duplicates"
expect 0 "" --version
grep -q "^telvarin-cli [0-9]" "$work/out" || fail "--version: $(cat "$work/out")"

# create: a new database with the everyday types; never over an existing file.
expect 0 "Created $db with the contact types" create "$db"
[ "$(sql "$db" 'SELECT COUNT(*) FROM [Contact Types]')" = 5 ] || fail "create made no contact types"
before="$(sha256sum <"$db")"
expect 1 "exists already" create --demo "$db"
[ "$(sha256sum <"$db")" = "$before" ] || fail "create changed an existing database"
expect 0 "with demo data" create --demo "$work/demo.mdb"
demo_count="$(sql "$work/demo.mdb" 'SELECT COUNT(*) FROM Contacts')"
[ "$demo_count" -gt 10 ] || fail "the demo database holds $demo_count contacts"

# list: a header and one line per contact; --json every field.
expect 0 "" --database "$work/demo.mdb" list
[ "$(head -n 1 "$work/out" | cut -f1-3)" = "$(printf 'ContactID\tFirstName\tLastName')" ] || fail "list header: $(head -n 1 "$work/out")"
[ "$(($(wc -l <"$work/out") - 1))" = "$demo_count" ] || fail "list gave $(wc -l <"$work/out") lines for $demo_count contacts"
[ -s "$work/err" ] && fail "list wrote to the error stream: $(cat "$work/err")"
expect 0 "" list --json --database "$work/demo.mdb"
python3 - "$work/out" "$work/demo.mdb" <<'PY' || fail "list --json does not hold the database's contacts"
import json, sqlite3, sys
listed = json.load(open(sys.argv[1]))
rows = sqlite3.connect(sys.argv[2]).execute("SELECT ContactID, FirstName, LastName, EmailName FROM Contacts ORDER BY ContactID").fetchall()
assert [(c["ContactID"], c["FirstName"], c["LastName"], c["EmailName"]) for c in listed] == [tuple(r) for r in rows], listed[:2]
assert len(listed[0]) == 28, sorted(listed[0])
PY
expect 0 "" --database "$db" list --json
[ "$(tr -d '\n' <"$work/out")" = "[]" ] || fail "list --json of no contacts: $(cat "$work/out")"

# export, then import into the empty database: the same contacts come back, in either format.
for format in vcf csv; do
    target="$work/copy-$format.mdb"
    expect 0 "" create "$target"
    expect 0 "Exported $demo_count contact(s)" --database "$work/demo.mdb" export --format "$format" "$work/all.$format"
    expect 0 "Imported $demo_count contact(s)" --database "$target" import "$work/all.$format"
    for column in "FirstName || ' ' || LastName" "EmailName" "WorkPhone" "City"; do
        [ "$(sql "$target" "SELECT $column FROM Contacts ORDER BY LastName, FirstName")" = \
            "$(sql "$work/demo.mdb" "SELECT $column FROM Contacts ORDER BY LastName, FirstName")" ] ||
            fail "$format round trip changed $column"
    done
    # Once more: every contact is a duplicate now and skipped, unless duplicates are asked for.
    expect 0 "Imported 0 contact(s)" --database "$target" import --duplicates skip "$work/all.$format"
    grep -qF "$demo_count duplicate(s) skipped" "$work/err" || fail "$format: duplicates not counted: $(cat "$work/err")"
    expect 0 "Imported $demo_count contact(s)" --database "$target" import "$work/all.$format" --duplicates add
    [ "$(sql "$target" 'SELECT COUNT(*) FROM Contacts')" = $((2 * demo_count)) ] || fail "$format: duplicates not added"
done

# export --contact: that one contact; an unknown one fails and leaves the file alone.
id="$(sql "$work/demo.mdb" 'SELECT MAX(ContactID) FROM Contacts')"
name="$(sql "$work/demo.mdb" "SELECT LastName FROM Contacts WHERE ContactID = $id")"
expect 0 "Exported 1 contact(s)" --database "$work/demo.mdb" export --contact "$id" "$work/one.vcf"
[ "$(grep -c '^BEGIN:VCARD' "$work/one.vcf")" = 1 ] && grep -q "^N:$name;" "$work/one.vcf" ||
    fail "export --contact $id wrote: $(cat "$work/one.vcf")"
cp "$work/one.vcf" "$work/kept.vcf"
expect 1 "" --database "$work/demo.mdb" export --contact 999999 "$work/kept.vcf"
cmp -s "$work/one.vcf" "$work/kept.vcf" || fail "a failed export changed the file"

# Failures: exit 1 and a message; nothing changed.
before="$(sha256sum <"$db")"
printf 'BEGIN:VCARD\nVERSION:3.0\nN:Broken\n' >"$work/broken.vcf"
expect 1 "telvarin-cli:" --database "$db" import "$work/broken.vcf"
expect 1 "there is no file" --database "$db" import "$work/missing.vcf"
printf "%%PDF-1.4\n" >"$work/one.pdf"
expect 1 "cannot import" --database "$db" import "$work/one.pdf"
[ "$(sha256sum <"$db")" = "$before" ] || fail "a failed import changed the database"
expect 1 "error 3024" --database "$work/missing.mdb" list
[ -e "$work/missing.mdb" ] && fail "list made a missing database"
jet="$(dirname "$0")/../formats/data/node-adodb.mdb"
expect 1 "not a database of an earlier version" convert "$jet" "$work/converted.mdb"
[ -e "$work/converted.mdb" ] && fail "convert left a database behind"
expect 2 "NEW is missing" convert "$jet"
# An Access database's table goes through the same header matching as a CSV file's.
expect 1 "nothing to import" --database "$db" import "$jet"
expect 1 "no table named 'Nope'" --database "$db" import --table Nope "$jet"
[ "$(sha256sum <"$db")" = "$before" ] || fail "a failed import of an Access table changed the database"

# Without --database: the database beside the program (writable here), then the settings' file.
expect 1 "error 3024" list
cp "$work/demo.mdb" "$work/program/Contacts.mdb"
expect 0 "" list
[ "$(($(wc -l <"$work/out") - 1))" = "$demo_count" ] || fail "list did not read the database beside the program"
mkdir -p "$XDG_CONFIG_HOME/Quillmere"
printf '[Database]\nFile=%s\n' "$db" >"$XDG_CONFIG_HOME/Quillmere/Telvarin.conf"
expect 0 "" list
[ "$(wc -l <"$work/out")" = 1 ] || fail "list did not read the settings' Database/File: $(cat "$work/out")"
expect 0 "" export "$work/settings.csv"
grep -qF "$db" "$work/err" || fail "export does not name the settings' database: $(cat "$work/err")"

# telvarin-createdb keeps its command line.
createdb="$work/program/telvarin-createdb"
"$createdb" "$work/made.mdb" >"$work/out" 2>&1 && grep -q "^Created .* with the contact types" "$work/out" ||
    fail "telvarin-createdb PATH: $(cat "$work/out")"
"$createdb" --demo "$work/made.mdb" >"$work/out" 2>&1
[ $? -eq 1 ] || fail "telvarin-createdb over an existing file did not fail"
for args in "" "--frobnicate x.mdb" "--demo" "a.mdb b.mdb" "--server" "--copy-from x.mdb"; do
    # shellcheck disable=SC2086
    "$createdb" $args >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 2 ] && grep -q "usage" "$work/err" || fail "telvarin-createdb $args exited $status: $(cat "$work/err")"
done

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: telvarin-cli subcommands, exit codes and choice of database; telvarin-createdb's command line"
