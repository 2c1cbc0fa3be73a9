#!/usr/bin/env bash
# The Wine prefix of a test run: "setup" makes it fresh and warms it up, so
# that the tests' first lines on standard error are their own and no Wine
# service keeps a test's output open; "cleanup" ends its server and
# removes it.
set -euo pipefail
here=$(dirname "$0")
export WINEPREFIX=${DICER_WINEPREFIX:-${TMPDIR:-/tmp}/dicer-wine}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY
case $1 in
  setup)
    wineserver -k 2> /dev/null || true
    rm -rf "$WINEPREFIX"
    wineboot -i < /dev/null > /dev/null 2>&1
    wineserver -w
    wineserver -p < /dev/null > /dev/null 2>&1
    "$here/wine-run" wineboot < /dev/null > /dev/null 2>&1
    ;;
  cleanup)
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
esac
