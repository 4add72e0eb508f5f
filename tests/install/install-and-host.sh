#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it the way a machine without this project's
# sources would: the installed corvanta-db makes a demo database, the installed corvanta-report
# writes a CSV from it, and a C host built against the prefix only (once through the CMake
# package, once through pkg-config) calls the library's entry points on that database.
#   install-and-host.sh BUILD_DIR WORK_DIR LIBDIR     (LIBDIR relative to the prefix)
set -euo pipefail
build=$1
work=$2
libdir=$3
source_dir=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The programs must load the server extension installed beside them: the build's own copy would
# hide a broken layout, so the loader's trace must show the prefix's.
uses_installed_extension() {
    local trace=$1
    grep -q "file=$prefix/$libdir/titulosreceber/lib/libcorvanta_hostdb_ext.so " "$trace" ||
        fail "the extension was not loaded from $prefix: $(grep -m1 'libcorvanta_hostdb_ext' "$trace" || echo 'not loaded')"
}

export CORVANTA_DB_PASSWORD=senha-do-teste-de-instalacao
"$prefix/bin/corvanta-db" create "$work/demo.db" --titles 40 >"$work/create.log"
titles=$(LD_DEBUG=files "$prefix/bin/corvanta-db" query "$work/demo.db" --user GERENTE \
    "SELECT COUNT(*) FROM ZENTA_FIN.TITULO_RECEBER" 2>"$work/query.trace" | tail -n 1)
uses_installed_extension "$work/query.trace"
[ "$titles" = 40 ] || fail "corvanta-db query counted $titles titles, not 40"

status=0
LD_DEBUG=files "$prefix/bin/corvanta-report" --db "$work/demo.db" --usuario GERENTE --empresa 1 \
    --periodo 01/01/2000:31/12/2099 --situacao todos --csv "$work/titulos.csv" \
    >"$work/report.log" 2>"$work/report.trace" || status=$?
[ "$status" -eq 0 ] || fail "corvanta-report exited with $status: $(grep -v '^ *[0-9]*:' "$work/report.trace")"
uses_installed_extension "$work/report.trace"
[ "$(wc -l <"$work/titulos.csv")" -gt 1 ] || fail "the CSV holds no titles"

# Nothing of the build tree or the sources is on the compiler's paths: only the prefix.
cmake -S "$source_dir/host" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/cmake-host.log"
cmake --build "$work/cmake-host" >>"$work/cmake-host.log"

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
pkg-config --exists --print-errors titulosreceber
# shellcheck disable=SC2046 # pkg-config's words are the compiler's arguments
cc -std=c11 -Wall -Wextra -Wpedantic -Werror -o "$work/pkg-config-host" "$source_dir/host/host.c" \
    -DHOSTDB_EXTENSION="\"$(pkg-config --variable=hostdb_extension titulosreceber)\"" \
    $(pkg-config --cflags --libs titulosreceber sqlite3) \
    -Wl,-rpath,"$(pkg-config --variable=libdir titulosreceber)"

for host in "$work/cmake-host/c_host" "$work/pkg-config-host"; do
    library=$(ldd "$host" | awk '/libtitulosreceber/ { print $3 }')
    [[ "$library" == "$prefix/$libdir/libtitulosreceber.so."* ]] ||
        fail "$host takes the library from ${library:-nowhere}, not from $prefix"
    output=$("$host" "$work/demo.db" GERENTE 1) || fail "$host: $output"
    [ "$output" = ok ] || fail "$host printed: $output"
    echo "$host: $output"
done
