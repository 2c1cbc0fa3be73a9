#!/usr/bin/env bash
# The whole-run ratios of dicer against the literal build, each measured
# side by side in one run of alternating executions, on all the cores the
# process may use and pinned to one core.
# Usage: bench/against-literal.sh [build dir of the bench preset] [runs]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build/bench}
runs=${2:-11}
dicer="$build/dicer" literal="$build/bench/dicer_literal"
compare() {
  local where=$1 n=$2
  shift 2
  printf '%-9s %-36s ' "$where" "${*:-(default)}"
  if [ "$where" = pinned ]; then
    taskset -c 0 "$here/compare-runs.sh" "$literal" "$dicer" "$n" -- "$@"
  else
    "$here/compare-runs.sh" "$literal" "$dicer" "$n" -- "$@"
  fi
}
echo "cores: $(nproc) (all), 1 (pinned); ratio B/A: dicer over the literal build"
for where in all pinned; do
  compare "$where" "$runs"
  compare "$where" 3 -n 4294967295
  compare "$where" 3 -n 4294967295 -r 1000 -c 7
done
