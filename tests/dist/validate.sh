#!/bin/sh
# SPDX-License-Identifier: MIT
# usage: validate.sh desktop|metainfo|man FILE
# Runs the distribution's own checker on FILE and fails on anything it says; exit 77 (skipped)
# when the checker is not installed (scripts/deps installs them).
set -u
kind=$1 file=$2
need() { command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed: skipped"; exit 77; }; }
case "$kind" in
  desktop)
    need desktop-file-validate
    out=$(desktop-file-validate "$file" 2>&1) || { echo "$out"; exit 1; }
    [ -z "$out" ] || { echo "$out"; exit 1; } ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net "$file" || exit 1 ;;
  man)
    need man
    err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$err" ] || { echo "$err"; exit 1; }
    # Written from --help: every command's flags are on it (roff writes a dash as \-).
    for flag in windowed store screenshot seconds report log data; do
      grep -qF -- "\\-\\-$flag" "$file" || { echo "$file: no --$flag"; exit 1; }
    done ;;
  *) echo "validate.sh: unknown kind $kind" >&2; exit 2 ;;
esac
