#!/usr/bin/env bash
# scripts/package.sh builds the Debian package from the built programs: its metadata (name, version,
# architecture, dependencies read from the shared libraries), its contents under /usr (programs
# stripped, launchers, desktop entry, icons, metainfo, handbook, manual pages, copyright), lintian
# without errors; and the packaged program, unpacked as it is installed, starts for a user with the
# database in the user's own folder, where telvarin-cli finds it too.
#
# Usage: debian_package.test.sh <folder holding the built programs>
set -uo pipefail

bin="${1:?usage: $0 <bin folder>}"
build="$(cd "$bin/.." && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
if [ ! -x "$bin/telvarin" ] || [ ! -x "$bin/telvarin-cli" ]; then
    echo "SKIP: the programs are not built"
    exit 77
fi
for tool in dpkg-deb dpkg-shlibdeps lintian readelf; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing (scripts/install-deps.sh test installs it)"
        exit 77
    }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$source_dir/scripts/package.sh" "$build" >"$work/package.out" 2>&1 || {
    cat "$work/package.out"
    echo "FAIL: scripts/package.sh failed"
    exit 1
}
version="$(sed -n 's/^project(Telvarin VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
deb="$build/package/telvarin_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || {
    echo "FAIL: no $deb"
    exit 1
}
grep -q "^lintian: 0 errors" "$work/package.out" || fail "lintian: $(cat "$work/package.out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = telvarin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
# Read from the programs' libraries (with versions), and the plugins Qt loads by name.
for dependency in "libc6 (>=" "libqt6widgets6 (>=" "libqt6sql6 (>=" "libsqlite3-0 (>=" libpq5 "libcups2 (>=" \
    "libmdb3 (>=" libqt6sql6-sqlite qt6-qpa-plugins; do
    field Depends | grep -qF "$dependency" || fail "Depends lacks $dependency: $(field Depends)"
done
field Description | grep -q "telvarin-cli" || fail "the description does not mention telvarin-cli"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
id="com.quillmere.Telvarin"
for path in /usr/bin/telvarin /usr/bin/telvarin-cli /usr/bin/telvarin-createdb \
    /usr/lib/telvarin/telvarin /usr/lib/telvarin/telvarin-cli /usr/lib/telvarin/telvarin-createdb \
    /usr/lib/telvarin/telvarin-jet-reader \
    /usr/lib/telvarin/HAND-M.CUR /usr/lib/telvarin/Splash/telvarin.png /usr/lib/telvarin/shared-installation \
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/icons/hicolor/48x48/apps/$id.png \
    /usr/share/icons/hicolor/256x256/apps/$id.png /usr/share/man/man1/telvarin.1.gz \
    /usr/share/man/man1/telvarin-cli.1.gz /usr/share/man/man1/telvarin-createdb.1.gz \
    /usr/share/doc/telvarin/copyright /usr/share/doc/telvarin/changelog.gz; do
    grep -qx "$path" "$work/contents" || fail "not in the package: $path"
done
# The handbook, whatever it holds.
if [ -d "$source_dir/resources/help" ]; then
    for file in $(cd "$source_dir/resources" && find help -type f); do
        grep -qx "/usr/lib/telvarin/$file" "$work/contents" || fail "handbook file not in the package: $file"
    done
fi
grep -v '^/usr/' "$work/contents" | grep -vx '/' && fail "files outside /usr"
grep -q 'Contacts.mdb' "$work/contents" && fail "the package holds a database"

root="$work/root"
dpkg-deb -x "$deb" "$root"
elves=0
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    elves=$((elves + 1))
    readelf -S "$file" | grep -qE '\.symtab|\.debug_' && fail "not stripped: ${file#"$root"}"
    [ -x "$file" ] || fail "not executable: ${file#"$root"}"
done < <(find "$root" -type f -print0)
[ "$elves" -ge 4 ] || fail "only $elves programs in the package"
size_kib="$(du -k "$deb" | cut -f1)"
for page in "$root"/usr/share/man/man1/*.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>"$work/man.err"
    [ -s "$work/man.err" ] && fail "$(basename "$page"): $(cat "$work/man.err")"
done

# Started from /usr/bin (here: the unpacked tree) by a user with a home of their own: it makes the
# user's database and shows its window; root, who can write to the program folder, gets the same.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/Quillmere"
printf '[Telvarin]\nShowAgain=1\n' >"$XDG_CONFIG_HOME/Quillmere/Telvarin.conf"
QT_QPA_PLATFORM=offscreen timeout 6 "$root/usr/bin/telvarin" >"$work/run.out" 2>"$work/run.err"
status=$?
[ "$status" -eq 124 ] || fail "the packaged program ended with status $status: $(cat "$work/run.err")"
grep -q "Run-time error" "$work/run.err" && fail "the packaged program reported: $(cat "$work/run.err")"
[ -f "$XDG_DATA_HOME/Telvarin/Contacts.mdb" ] || fail "the packaged program made no database in the user's folder"
[ -e "$root/usr/lib/telvarin/Contacts.mdb" ] && fail "the packaged program made a database in /usr/lib/telvarin"
"$root/usr/bin/telvarin-cli" list >"$work/list.out" 2>"$work/list.err" ||
    fail "telvarin-cli list on the user's database: $(cat "$work/list.err")"
"$root/usr/bin/telvarin" --version | grep -qx "Telvarin $version" || fail "telvarin --version from the package"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: $(basename "$deb") ($size_kib KiB): metadata, contents, stripped, lintian clean, starts for a user"
