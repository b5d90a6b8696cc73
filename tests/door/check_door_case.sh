#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One case of scripts/check-door: a source tree whose FOLDER holds a file including PATH
# (sys:PATH for an angle-bracket include) must be named by the check (breaks) or pass (keeps).
# FOLDER bench is the benchmarks' folder beside the source root.
# Usage: check_door_case.sh CHECK_DOOR FOLDER PATH breaks|keeps
set -euo pipefail
check="$1" folder="$2" path="$3" verdict="$4"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dir="$tree/src/$folder"
[ "$folder" = bench ] && dir="$tree/bench"
mkdir -p "$tree/src/core" "$dir"
printf '#include "platform/math.h"\n' >"$tree/src/core/fine.h"
if [[ "$path" == sys:* ]]; then line="#include <${path#sys:}>"; path="${path#sys:}"; else line="#include \"$path\""; fi
printf '#include <string>\n%s\n' "$line" >"$dir/case.cpp"
rc=0
out="$("$check" "$tree/src")" || rc=$?
case "$verdict" in
  breaks)
    [ "$rc" = 1 ] || { echo "expected exit 1, got $rc: $out"; exit 1; }
    [[ "$out" == "$folder/case.cpp:2: includes <$path>; "* ]] || { echo "expected the include named, got: $out"; exit 1; }
    [ "$(wc -l <<<"$out")" = 1 ] || { echo "expected one line, got: $out"; exit 1; } ;;
  keeps)
    [ "$rc" = 0 ] && [ -z "$out" ] || { echo "expected a pass, got exit $rc: $out"; exit 1; } ;;
  *) echo "verdict is breaks or keeps"; exit 2 ;;
esac
