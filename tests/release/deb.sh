#!/usr/bin/env bash
# cpack makes the Debian package, lintian finds no error or warning in it,
# and the program unpacked from it runs.
source "$(dirname "$0")/common.sh"
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need lintian lintian
version=$(cached "$build" CMAKE_PROJECT_VERSION)
arch=$(dpkg --print-architecture)
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > cpack.log) ||
  fail "cpack: $(cat "$scratch/cpack.log")"
deb="$scratch/out/dicer_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no package named $(basename "$deb"): $(ls "$scratch/out")"
# Each field whole before it is searched: grep -q stops reading at its
# match, and the writer's broken pipe would fail the pipeline.
[ "$(dpkg-deb -f "$deb" Package)" = dicer ] || fail "package name"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
grep -q "lagged-Fibonacci" <<< "$(dpkg-deb -f "$deb" Description)" || fail "no description"
lintian --fail-on error,warning "$deb" > "$scratch/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$scratch/lintian.txt")"
dpkg-deb -x "$deb" "$scratch/root"
for f in doc/dicer/copyright doc/dicer/changelog.gz man/man1/dicer.1.gz; do
  [ -f "$scratch/root/usr/share/$f" ] || fail "the package carries no $f"
done
grep -qF "$(sed -n 's/^Permission/Permission/p' "$source/LICENSE")" \
  "$scratch/root/usr/share/doc/dicer/copyright" || fail "the copyright file holds no licence"
expect_runs "$scratch/root/usr/bin/dicer"
echo "built, checked and ran $(basename "$deb")"
