#!/usr/bin/env bash
# The Wine prefix of a test run: "setup" makes it fresh and warms it up, so
# that the tests' first lines on standard error are their own and no Wine
# service keeps a test's output open; "cleanup" ends its server and
# removes it and what the server left.
set -euo pipefail
here=$(dirname "$0")
export WINEPREFIX=${DICER_WINEPREFIX:-${TMPDIR:-/tmp}/dicer-wine}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export LC_ALL=C.UTF-8  # as wine-run has it
unset DISPLAY
# Ends the prefix's server and removes the prefix, and the directory of the
# server's socket that it names and that the server leaves behind.
remove() {
  local socket_dir
  socket_dir=$(cat "$WINEPREFIX/wineserver" 2> /dev/null || true)
  wineserver -k 2> /dev/null || true
  wineserver -w 2> /dev/null || true
  rm -rf "$WINEPREFIX"
  if [[ $socket_dir == wine-?????? ]]; then
    rm -rf "${TMPDIR:-/tmp}/$socket_dir"
  fi
}

case $1 in
  setup)
    remove
    wineboot -i < /dev/null > /dev/null 2>&1
    wineserver -w
    wineserver -p < /dev/null > /dev/null 2>&1
    "$here/wine-run" wineboot < /dev/null > /dev/null 2>&1
    ;;
  cleanup)
    remove
    ;;
esac
