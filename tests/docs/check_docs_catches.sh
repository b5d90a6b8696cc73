#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/check-docs on a small tree: it names a link to a missing page, a link to a missing
# heading, a path in code type that is not there, a page the front page does not link, a flag
# --help lists that cli.md does not and a report field sim-scripts.md does not name, and
# nothing that is in order (links that resolve, links inside code, paths that exist or are
# placeholders or outputs, flags and fields described, stored keys and statics).
set -u
check=$1
d=docs-fixture
rm -rf "$d" && mkdir -p "$d/docs" "$d/src" && : >"$d/src/here.h" || exit 2
cat >"$d/README.md" <<'MD'
# Front

[fine](docs/a.md), [gone](docs/missing.md), [no heading](docs/a.md#no-such-part),
[heading](docs/a.md#good-heading), `[code](docs/nope.md)`, [flags](docs/cli.md),
[fields](docs/sim-scripts.md), `src/here.h`, `src/gone.h`, `tests/FOLDER/`, `balance/out.json`

```
[block](docs/nope2.md)
```
MD
printf '# Lost\n' >"$d/docs/orphan.md"
printf '# A page\n\n## Good heading\n\n[back](../README.md#front) [self](#good-heading)\n' >"$d/docs/a.md"
printf '# Commands\n\n| `--seen` | x |\n| `--seen-too\\|x` | y |\n' >"$d/docs/cli.md"
printf '# Report\n\n| `kept` | `inner`, `done_at` |\n' >"$d/docs/sim-scripts.md"
cat >"$d/fake" <<'SH'
#!/bin/sh
if [ "$2" = --from ]; then
  printf '{\n  "kept": {\n    "inner": 1,\n    "fresh": 2\n  },\n  "done_at": null,\n'
  printf '  "statics": {\n    "Gamecontrol": {}\n  },\n  "store": {\n    "SessionCount": 1\n  }\n}\n'
else
  printf '  --seen  x\n  --seen-too  y\n  --absent  z\n  --help\n'
fi
SH
chmod +x "$d/fake"
out=$("$check" "$d" "$PWD/$d/fake") && { echo "check-docs passed a broken tree"; exit 1; }
expected="README.md: docs/missing.md: no such file
README.md: docs/a.md#no-such-part: no such heading
README.md: \`src/gone.h\`: no such file
README.md: docs/orphan.md is not linked
docs/cli.md: play --absent is not described
docs/cli.md: sim --absent is not described
docs/cli.md: balance --absent is not described
docs/cli.md: bench --absent is not described
docs/sim-scripts.md: the report's fresh is not described
docs/sim-scripts.md: the report's statics is not described
docs/sim-scripts.md: the report's store is not described"
[ "$out" = "$expected" ] || { printf 'check-docs said:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1; }
