#!/usr/bin/env bash
# telvarin-cli's backups, trash and duplicates from outside: backup/backups/restore round trip, a
# damaged backup refused, a deleted contact put back with its calls and key, duplicates found with
# their reasons and merged with every call kept, the same backup taken first.
#
# Usage: cli_safety.test.sh <folder holding the built telvarin-cli and telvarin-createdb>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
if [ ! -x "$bin/telvarin-cli" ] || [ ! -x "$bin/telvarin-createdb" ]; then
    echo "SKIP: telvarin-cli or telvarin-createdb is not built"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
cli="$bin/telvarin-cli"
db="$work/Contacts.mdb"

. "$(dirname "$0")/../support/ScriptChecks.sh"
expect() { expect_exit "$cli" "$@"; }
sql() { # the first column of a query, through Python's sqlite3 (outside the code under test)
    python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute(sys.argv[2]).fetchall(); c.commit(); print("\n".join(str(x[0]) for x in r))' "$@"
}

expect 0 "" create "$db"
sql "$db" "INSERT INTO Contacts (FirstName, LastName, EmailName, CompanyName) VALUES ('Ann','Lee','ann@x.test','Acme'), ('ann','LEE','Ann@X.test',NULL), ('Bob','Ray',NULL,'Zeta')" >/dev/null
sql "$db" "INSERT INTO Calls (ContactID, CallDate, Subject) VALUES (1,'2026-01-02','a'), (2,'2026-01-03','b'), (2,'2026-01-04','c')" >/dev/null

# backup, backups
expect 0 "Backed up to" --database "$db" backup --reason "before the test"
expect 0 "" --database "$db" backups
[ "$(tail -n +2 "$work/out" | wc -l)" = 1 ] || fail "backups lists $(cat "$work/out")"
grep -q "before the test" "$work/out" || fail "backups does not say why: $(cat "$work/out")"
expect 0 "" --database "$db" backups --json
backup="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["File"])' "$work/out")"
[ -f "$backup" ] || fail "backups --json names no file: $(cat "$work/out")"

# duplicates: the two Ann Lees, by their e-mail address
expect 0 "" --database "$db" duplicates --json
python3 - "$work/out" <<'PY' || fail "duplicates --json: $(cat "$work/out")"
import json, sys
groups = json.load(open(sys.argv[1]))
assert [g["ContactIDs"] for g in groups] == [[1, 2]], groups
assert "same e-mail address" in groups[0]["Reasons"], groups
PY

# merge: every call on the kept contact, the other in the trash, a backup taken first
expect 2 "Two or more" --database "$db" merge 1
expect 2 "--keep" --database "$db" merge 1 2 --keep 3
expect 1 "no contact with the key 9" --database "$db" merge 1 9
expect 0 "Merged 1" --database "$db" merge 1 2 --keep 2
[ "$(sql "$db" "SELECT count(*) FROM Calls WHERE ContactID = 2")" = 3 ] || fail "merge lost calls"
[ "$(sql "$db" "SELECT CompanyName FROM Contacts WHERE ContactID = 2")" = Acme ] || fail "merge left the company empty"
[ "$(sql "$db" "SELECT count(*) FROM Contacts")" = 2 ] || fail "merge left $(sql "$db" "SELECT count(*) FROM Contacts") contacts"
expect 0 "" --database "$db" backups
grep -q "before merge" "$work/out" || fail "no backup before the merge: $(cat "$work/out")"

# trash and undelete: the merged-away contact comes back with its call and key
expect 0 "" --database "$db" trash
[ "$(tail -n +2 "$work/out" | cut -f1,5,6)" = "$(printf '1\t1\t2')" ] || fail "trash lists: $(cat "$work/out")"
expect 2 "no contact key" --database "$db" undelete x
expect 1 "no contact with the key 7" --database "$db" undelete 7
expect 0 "Contact 1 is back" --database "$db" undelete 1
[ "$(sql "$db" "SELECT count(*) FROM Calls WHERE ContactID = 1")" = 1 ] || fail "undelete did not bring the call back"
expect 0 "" --database "$db" trash --json
[ "$(tr -d ' \n' <"$work/out")" = "[]" ] || fail "trash after undelete: $(cat "$work/out")"

# restore: the database as it was at the first backup; the current one backed up first
expect 0 "Restored" --database "$db" restore "$backup"
[ "$(sql "$db" "SELECT count(*) FROM Contacts")" = 3 ] || fail "restore gave $(sql "$db" "SELECT count(*) FROM Contacts") contacts"
[ "$(sql "$db" "SELECT group_concat(CallID || ContactID, '') FROM Calls")" = "112232" ] || fail "restore calls: $(sql "$db" "SELECT group_concat(CallID || ContactID, '') FROM Calls")"
expect 0 "" --database "$db" backups
grep -q "before restore" "$work/out" || fail "no backup before the restore: $(cat "$work/out")"
# a damaged backup is refused with the database unchanged
head -c 3000 "$backup" >"$work/damaged.mdb"
expect 1 "cannot be restored" --database "$db" restore "$work/damaged.mdb"
[ "$(sql "$db" "SELECT count(*) FROM Contacts")" = 3 ] || fail "a refused restore changed the database"
expect 1 "no backup" --database "$db" restore "$work/missing.mdb"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: telvarin-cli backup, backups, restore, trash, undelete, duplicates and merge"
