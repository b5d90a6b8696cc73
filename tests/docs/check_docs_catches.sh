#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/check-docs on a small tree: it names a link to a missing page, a link to a missing
# heading and a flag --help lists that cli.md does not, and nothing that is in order (links
# that resolve, links inside code, flags cli.md describes).
set -u
check=$1
d=docs-fixture
rm -rf "$d" && mkdir -p "$d/docs" || exit 2
cat >"$d/README.md" <<'MD'
# Front

[fine](docs/a.md), [gone](docs/missing.md), [no heading](docs/a.md#no-such-part),
[heading](docs/a.md#good-heading), `[code](docs/nope.md)`

```
[block](docs/nope2.md)
```
MD
printf '# A page\n\n## Good heading\n\n[back](../README.md#front) [self](#good-heading)\n' >"$d/docs/a.md"
printf '# Commands\n\n| `--seen` | x |\n| `--seen-too\\|x` | y |\n' >"$d/docs/cli.md"
printf '#!/bin/sh\nprintf "  --seen  x\\n  --seen-too  y\\n  --absent  z\\n  --help\\n"\n' >"$d/fake"
chmod +x "$d/fake"
out=$("$check" "$d" "$PWD/$d/fake") && { echo "check-docs passed a broken tree"; exit 1; }
expected='README.md: docs/missing.md: no such file
README.md: docs/a.md#no-such-part: no such heading
docs/cli.md: play --absent is not described
docs/cli.md: sim --absent is not described
docs/cli.md: balance --absent is not described
docs/cli.md: bench --absent is not described'
[ "$out" = "$expected" ] || { printf 'check-docs said:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1; }
