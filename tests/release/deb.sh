#!/usr/bin/env bash
# cpack makes the Debian package, and the program unpacked from it runs.
source "$(dirname "$0")/common.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > cpack.log) ||
  fail "cpack: $(cat "$scratch/cpack.log")"
deb="$scratch/out/dicer_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no package named $(basename "$deb"): $(ls "$scratch/out")"
dpkg-deb -f "$deb" Package | grep -qx dicer || fail "package name"
dpkg-deb -f "$deb" Maintainer | grep -q . || fail "no maintainer"
dpkg-deb -f "$deb" Description | grep -q "lagged-Fibonacci" || fail "no description"
dpkg-deb -x "$deb" "$scratch/root"
[ -f "$scratch/root/usr/share/doc/dicer/LICENSE" ] || fail "the package carries no licence"
[ -f "$scratch/root/usr/share/man/man1/dicer.1" ] || fail "the package carries no manual page"
expect_runs "$scratch/root/usr/bin/dicer"
echo "built and ran $(basename "$deb")"
