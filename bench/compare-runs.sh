#!/usr/bin/env bash
# Runs two dicer binaries alternately with the same arguments and prints the
# median wall time of each and their ratio (B / A).
# Usage: bench/compare-runs.sh A B [runs] [-- dicer arguments]
set -euo pipefail
a=$(realpath "$1") b=$(realpath "$2") runs=${3:-21}
shift $(( $# >= 3 ? 3 : $# ))
[ "${1:-}" = "--" ] && shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
time_one() {
  local start end
  start=$(date +%s%N)
  (cd "$dir" && "$1" "${@:2}" >/dev/null)
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}
ta=() tb=()
for ((k = 0; k < runs; k++)); do
  ta+=("$(time_one "$a" "$@")")
  tb+=("$(time_one "$b" "$@")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ma=$(median "${ta[@]}") mb=$(median "${tb[@]}")
awk -v a="$ma" -v b="$mb" 'BEGIN {printf "A %d us, B %d us, B/A %.3f\n", a, b, b / a}'
