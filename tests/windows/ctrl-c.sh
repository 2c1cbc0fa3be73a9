#!/usr/bin/env bash
# Ctrl-C stops a run of the Windows program in order: the ConSigs line on
# standard output, status 255, and the log's closing line with it.
set -uo pipefail
dicer=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
cd "$scratch" || exit 1
# Held to one processor, the check of four billion probes lasts a second or
# more on any machine, long after the first line.
first_cpu=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
taskset -c "$first_cpu" "$here/wine-run" "$dicer" -n 4294967295 -r 1000 -c 7 > out.txt 2> err.txt &
pid=$!
# A Ctrl-C before the handler is installed would be lost; the first line
# comes after it.
for _ in $(seq 3000); do
  grep -q "ExceptionTest" out.txt && break
  sleep 0.01
done
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 255 ] || fail "status $status, expected 255"
printf -v first 'ExceptionTest: 1\r\n'
printf -v stop 'ConSigs: Signal received, terminating.\r\n'
out=$(cat out.txt; echo .)
out=${out%.}
[[ $out == "$first"* && $out == *"$stop" ]] || { od -c out.txt | head >&2; fail "standard output differs"; }
[ ! -s err.txt ] || fail "standard error: $(cat err.txt)"
last=$(tail -n 1 dicer.log)
[[ $last == *" Log      M DoneModule rc 255"$'\r' ]] || fail "the log ends with: $last"
echo "Ctrl-C stopped the run in order"
