#!/usr/bin/env bash
# telvarin-createdb --from OLD NEW: refuses what it cannot convert, never creates a half-made NEW and
# never touches OLD or an existing NEW. (No database of the earlier version exists to convert here;
# the conversion itself is tested through a fake source in tests/formats.)
#
# Usage: createdb_from.test.sh <folder holding the built telvarin-createdb>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
tool="$bin/telvarin-createdb"
if [ ! -x "$tool" ]; then
    echo "SKIP: $tool is not built"
    exit 77
fi
jet="$(dirname "$0")/../formats/data/node-adodb.mdb"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$jet" "$work/old.mdb"
before="$(sha256sum <"$work/old.mdb")"

. "$(dirname "$0")/../support/ScriptChecks.sh"
expect() { expect_exit "$tool" "$@"; }

expect 1 "not a database of an earlier version" --from "$work/old.mdb" "$work/new.mdb"
[ -e "$work/new.mdb" ] && fail "a database was created from a file that is not the earlier version's"
expect 1 "Could not find file" --from "$work/missing.mdb" "$work/new.mdb"
printf 'keep me' >"$work/existing.mdb"
expect 1 "exists already" --from "$work/old.mdb" "$work/existing.mdb"
[ "$(cat "$work/existing.mdb")" = "keep me" ] || fail "an existing file was changed"
expect 1 "not an Access database" --from "$work/existing.mdb" "$work/new.mdb"
# A damaged file (its list of tables overwritten with zeros) is refused as damaged, nothing created.
cp "$work/old.mdb" "$work/damaged.mdb"
dd if=/dev/zero of="$work/damaged.mdb" bs=1 seek=$((2 * 4096 + 100)) count=3000 conv=notrunc status=none
expect 1 "damaged" --from "$work/damaged.mdb" "$work/new.mdb"
[ -e "$work/new.mdb" ] && fail "a database was created from a damaged file"
expect 2 "usage" --from "$work/old.mdb"
# An earlier version's file given to --copy-from: the tool says to convert it with --from first, and
# reaches for no server (port 1 of this machine answers nobody).
expect 1 "telvarin-createdb --from $work/old.mdb" --server "postgresql://nobody@127.0.0.1:1/none" --copy-from "$work/old.mdb"
[ "$(sha256sum <"$work/old.mdb")" = "$before" ] || fail "the old database was changed"
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "damaged.mdb err existing.mdb old.mdb out " ] || fail "files left behind: $(ls -A "$work")"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: telvarin-createdb --from refuses what it cannot convert and leaves everything as it was"
