#!/usr/bin/env bash
# cpack makes the Windows download: a zip named with the version that holds
# the stripped dicer.exe, README.md, LICENSE and the manual page's text at
# its top level, and the program unpacked from it runs under Wine.
set -uo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
version=$(cached "$build" CMAKE_PROJECT_VERSION)
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > cpack.log 2>&1) ||
  fail "cpack: $(cat "$scratch/cpack.log")"
zip="$scratch/out/dicer-$version-windows-x86_64.zip"
[ -f "$zip" ] || fail "no download named $(basename "$zip"): $(ls "$scratch/out")"
listed=$(cd "$scratch" && cmake -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$listed" = "LICENSE README.md dicer.exe dicer.txt " ] || fail "the zip holds: $listed"
mkdir "$scratch/unpacked" && cd "$scratch/unpacked" && cmake -E tar xf "$zip" || fail "unpacking"
grep -q "no symbols" <<< "$(x86_64-w64-mingw32-nm dicer.exe 2>&1)" || fail "dicer.exe is not stripped"
date=$(cached "$build" DICER_VERSION_DATE)
printf -v expected 'dicer v%s (%s)\r\n' "${version%%.*}" "$date"
out=$("$here/wine-run" ./dicer.exe --version; echo .)
[ "${out%.}" = "$expected" ] || fail "dicer.exe --version printed: ${out%.}"
echo "made, checked and ran $(basename "$zip")"
