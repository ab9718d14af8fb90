#!/usr/bin/env bash
# check-install.sh <build folder> <C compiler> <libdir> <bindir> <datadir>: installs the build into
# a fresh prefix and, with nothing but that prefix, builds and runs a small C client of each SDK
# through pkg-config and starts the installed game program. The libdir, bindir and datadir are the
# build's CMAKE_INSTALL_* folders, relative to the prefix.
set -euo pipefail
build=$(cd "$1" && pwd)
cc=$2
libdir=$3
bindir=$4
datadir=$5
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/brisko-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "install failed"; }
rm -f "$prefix.log"

# What is installed: the program, the SDKs' shared libraries and pkg-config files, headers, the
# data set; no test program, plug-in or static library.
[ "$(ls "$prefix/$bindir")" = brisko ] || fail "programs installed: $(ls "$prefix/$bindir" | tr '\n' ' ')"
expected="libCeldra-2-3.so libKavora.so libQuenby.so libVYR3D_ImageAcquisition.so libVYR3D_SDK_Metadata.so
libVornex.so libVyr3dInfra.so libVyr3dLogger.so libVyr3dManager.so libVyr3dSkeleton.so libdravo-1.so
libulvoSDK.so pkgconfig"
[ "$(ls "$prefix/$libdir" | sort | tr '\n' ' ')" = "$(echo $expected | tr ' ' '\n' | sort | tr '\n' ' ')" ] ||
  fail "libraries installed: $(ls "$prefix/$libdir" | tr '\n' ' ')"
# Nothing installed looks into the build folder for its libraries.
for elf in "$prefix/$bindir"/* "$prefix/$libdir"/*.so; do
  if readelf -d "$elf" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$elf keeps a run path into the build folder: $(readelf -d "$elf" | grep -E 'R(UN)?PATH')"
  fi
done

# Each SDK's client, built with its pkg-config file alone and run against the prefix alone.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig"
export LD_LIBRARY_PATH="$prefix/$libdir"
for sdk in ulvoSDK kavora celdra-2-3; do
  [ "$(cd "$(pkg-config --variable=prefix "$sdk")" && pwd -P)" = "$(cd "$prefix" && pwd -P)" ] ||
    fail "$sdk.pc names the prefix $(pkg-config --variable=prefix "$sdk")"
  # shellcheck disable=SC2046
  "$cc" -std=c11 -Wall -Wextra -Werror "$here/tests/$sdk.c" -o "$prefix/client-$sdk" $(pkg-config --cflags --libs "$sdk") ||
    fail "the $sdk client did not build"
  "$prefix/client-$sdk" || fail "the $sdk client failed ($?)"
  echo "check-install: $sdk client built and ran"
done

# The program finds its libraries through its own run path: without a display it reports an ini
# file that is missing from the data folder and ends with -1.
unset LD_LIBRARY_PATH
[ -f "$prefix/$datadir/brisko/Config_Brisko.ini" ] || fail "no data set in $datadir/brisko"
set +e
out=$(cd "$prefix/$datadir/brisko" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/$bindir/brisko" NoSuch.ini 2>&1)
rc=$?
set -e
[ $rc -eq 255 ] && grep -qF 'The file "NoSuch.ini" is missing' <<< "$out" || fail "the installed program ended with $rc: $out"
echo "check-install: the installed program starts"
