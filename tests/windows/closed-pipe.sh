#!/usr/bin/env bash
# A reader that closes the pipe while the Windows program writes to it is
# the normal end it is on Linux: the table and the endless stream end with
# status 0, and the log's closing line says so.
set -uo pipefail
dicer=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
cd "$scratch" || exit 1
"$here/wine-run" "$dicer" --emit 2> /dev/null | head -c 10 > words.bin
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "--emit | head -c 10: status $status, expected 0"
[ "$(stat -c %s words.bin)" -eq 10 ] || fail "head read $(stat -c %s words.bin) bytes"
grep -q " words written, then the reader stopped reading"$'\r' dicer.log ||
  fail "the log does not tell the reader's end: $(grep emit: dicer.log)"
"$here/wine-run" "$dicer" -r 1000 -c 255 | head -1 > first.txt
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "a table into head -1: status $status, expected 0"
last=$(tail -n 1 dicer.log)
[[ $last == *" Log      M DoneModule rc 0"$'\r' ]] || fail "the log ends with: $last"
echo "a reader that closes the pipe ends both runs with 0"
