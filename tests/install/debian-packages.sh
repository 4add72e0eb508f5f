#!/usr/bin/env bash
# Makes the Debian packages from the build with CPack, checks them with lintian (any error
# fails), checks that their dependencies were worked out from the binaries, and that together they
# hold every file the install rules install. Prints each package's fields, files and lintian's
# remarks.
#   debian-packages.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
shopt -s nullglob
packages=("$work"/packages/*.deb)
[ ${#packages[@]} -eq 3 ] || fail "expected 3 packages, got: ${packages[*]##*/}"

for deb in "${packages[@]}"; do
    echo "== ${deb##*/}"
    dpkg-deb --field "$deb" Package Version Depends Recommends
    dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { $2 = $3 = $4 = $5 = ""; print "   ", $0 }' |
        tr -s ' '
    dpkg-deb --contents "$deb" | awk '{ sub(/^\./, "", $6); print $6 }' | grep -v '/$' \
        >>"$work/packaged-files"
done

depends() {
    dpkg-deb --field "$work"/packages/"$1"_*.deb Depends
}
# From dpkg-shlibdeps: the shared libraries the binaries link.
[[ $(depends libtitulosreceber0) == *libqt6widgets6* ]] ||
    fail "libtitulosreceber0 does not depend on Qt Widgets: $(depends libtitulosreceber0)"
[[ $(depends titulosreceber-tools) == *libpq5* ]] ||
    fail "titulosreceber-tools does not depend on libpq: $(depends titulosreceber-tools)"
[[ $(depends libtitulosreceber-dev) == *"libtitulosreceber0 (= "* ]] ||
    fail "libtitulosreceber-dev does not depend on its library: $(depends libtitulosreceber-dev)"

# A file installed without a component would be left out of every package.
DESTDIR="$work/all" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/all" && find . ! -type d | sed 's/^\.//') | sort >"$work/installed-files"
sort -o "$work/packaged-files" "$work/packaged-files"
missing=$(comm -23 "$work/installed-files" "$work/packaged-files")
[ -z "$missing" ] || fail "installed but in no package: $missing"
rm -rf "$work/all" "$work/packages/_CPack_Packages"

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "${packages[@]}"
