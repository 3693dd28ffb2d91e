#!/usr/bin/env bash
# Builds the Debian package build/package/telvarin_<version>_<arch>.deb: the programs (stripped), the
# launchers, the desktop entry, icons, metainfo, handbook and manual pages under /usr, installed for
# every user of the computer (each keeps their contacts in ~/.local/share/Telvarin). Its dependencies
# are read from the programs' shared libraries, plus the Qt plugins the program loads at run time.
# Checks it with lintian when lintian is there, and fails on any error it reports.
#
# Usage: scripts/package.sh [build folder, build/ by default]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target programs >/dev/null
build="$(cd "$build" && pwd)"

version="$(sed -n 's/^project(Telvarin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
arch="$(dpkg --print-architecture)"
out="$build/package"
deb="$out/telvarin_${version}_${arch}.deb"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/root"
mkdir -p "$root" "$out"

DESTDIR="$root" cmake -DCMAKE_INSTALL_PREFIX=/usr -DTELVARIN_SHARED_INSTALLATION=ON -P "$build/cmake_install.cmake" \
    >"$stage/install.log" || {
    cat "$stage/install.log"
    exit 1
}

# As Debian's own packaging tools leave them: binaries without symbols, manual pages and the
# changelog compressed reproducibly, files rw-r--r-- and programs rwxr-xr-x, owned by root.
elves=()
while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        strip --strip-unneeded --remove-section=.comment --remove-section=.note "$file"
        elves+=("$file")
    fi
done < <(find "$root" -type f -print0)
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
doc="$root/usr/share/doc/telvarin"
mkdir -p "$doc"
cp resources/package/copyright "$doc/copyright"
sed "s/@VERSION@/$version/" resources/package/changelog | gzip -9n >"$doc/changelog.gz"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/* "${elves[@]}"

# Shared-library dependencies as dpkg-shlibdeps finds them (it wants a debian/control beside it).
mkdir -p "$stage/src/debian"
printf 'Source: telvarin\n\nPackage: telvarin\nArchitecture: any\n' >"$stage/src/debian/control"
shlibs="$(cd "$stage/src" && dpkg-shlibdeps -O -e"${elves[@]}" 2>"$stage/shlibdeps.err" | sed -n 's/^shlibs:Depends=//p')" || {
    cat "$stage/shlibdeps.err"
    exit 1
}
# Plugins Qt loads by name: the SQLite and PostgreSQL drivers and the window-system plugins. Qt's own
# translations (its buttons and dialogs in the user's language) are recommended in control.in.
depends="$shlibs, libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins"

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"
size="$(du -sk --exclude=DEBIAN "$root" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    resources/package/control.in >"$root/DEBIAN/control"

rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "Built $deb ($(du -k "$deb" | cut -f1) KiB)"

if command -v lintian >/dev/null; then
    # Run as root, lintian says so on every run: that is no fault of the package.
    lintian --allow-root --tag-display-limit 0 "$deb" >"$stage/lintian.out" 2>&1 || true
    cat "$stage/lintian.out"
    if grep -q '^E: ' "$stage/lintian.out"; then
        echo "lintian reports errors" >&2
        exit 1
    fi
    echo "lintian: $(grep -c '^E: ' "$stage/lintian.out") errors, $(grep -c '^W: ' "$stage/lintian.out") warnings"
fi
