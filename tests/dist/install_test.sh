#!/bin/sh
# SPDX-License-Identifier: MIT
# `cmake --install` gives a game that runs from any directory, with its desktop entry, metadata,
# icons at every size, manual page and licence texts.
# usage: install_test.sh CMAKE BUILD_DIR APP_ID BINDIR DATADIR
set -eu
cmake=$1 build=$2 id=$3 bindir=$4 datadir=$5
p="$PWD/install-test"
rm -rf "$p"
"$cmake" --install "$build" --prefix "$p" >/dev/null
fail() { echo "install: $*" >&2; exit 1; }
# The width and height in a PNG's header, as "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

[ -d "$p/$datadir" ] || fail "no data in $datadir"
grep -q '^Exec=throttlestorm' "$p/share/applications/$id.desktop" || fail "no desktop entry"
[ -f "$p/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo"
for s in 16 32 48 64 128 256 512; do
  icon="$p/share/icons/hicolor/${s}x${s}/apps/$id.png"
  [ -f "$icon" ] || fail "no $s px icon"
  [ "$(png_size "$icon")" = "$s $s" ] || fail "$icon is $(png_size "$icon"), not $s x $s"
done
[ -f "$p/share/man/man6/throttlestorm.6.gz" ] || fail "no manual page"
[ -f "$p/share/doc/throttlestorm/LICENSE" ] || fail "no LICENSE"
[ ! -e "$p/$bindir/throttlestorm-bench" ] || fail "the benchmarks are installed"
cd /
"$p/$bindir/throttlestorm" --version | grep -q '^Throttlestorm ' || fail "no version"
"$p/$bindir/throttlestorm" sim --seconds 1 --quiet >/dev/null || fail "the installed game does not run"
# The installed game has no benchmarks, and says so in one line.
set +e
err=$("$p/$bindir/throttlestorm" bench --json 2>&1 >/dev/null)
code=$?
set -e
[ "$code" = 1 ] && [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "bench from an install: exit $code: $err"
