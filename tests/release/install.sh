#!/usr/bin/env bash
# cmake --install lays out the program, its manual page and its documents,
# and the installed program runs.
source "$(dirname "$0")/common.sh"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/dicer share/man/man1/dicer.1.gz share/doc/dicer/README.md share/doc/dicer/copyright; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/dicer" ] || fail "bin/dicer is not executable"
expect_runs "$prefix/bin/dicer"
if command -v man > /dev/null; then
  rendered=$(MANWIDTH=80 man -l -P cat "$prefix/share/man/man1/dicer.1.gz" 2> "$scratch/man.err")
  grep -q "random number generator test bed" <<< "$rendered" || fail "man -l does not render the page"
  [ ! -s "$scratch/man.err" ] || fail "man -l: $(cat "$scratch/man.err")"
fi
echo "installed and ran from $prefix"
