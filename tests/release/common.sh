# Shared by the release checks: the build and source directories, and the
# check that a dicer binary gives the default run's first rows and the help
# text.
set -euo pipefail
build=$1
source=$2
# shellcheck source=../support/checks.sh
source "$source/tests/support/checks.sh"

expect_runs() {
  local dicer=$1 run="$scratch/run"
  mkdir -p "$run"
  (cd "$run" && "$dicer" > out.txt) || fail "$dicer: the default run failed"
  printf '%s\r\n' "ExceptionTest: 1" "RandLibTest: all equal, 33554432" \
    "class  count width   expected    error" "  0  1974958  3855  1973760.0   0.000607" \
    > "$run/first.txt"
  head -c "$(stat -c %s "$run/first.txt")" "$run/out.txt" | cmp -s - "$run/first.txt" ||
    fail "$dicer: the default run's first rows differ"
  (cd "$run" && "$dicer" -h > help.txt) || fail "$dicer -h: status $?"
  cmp -s "$run/help.txt" <(printf '%s\r\n' \
    "(* dicer v$(cached "$build" CMAKE_PROJECT_VERSION_MAJOR) ($(cached "$build" DICER_VERSION_DATE)): Random Number Generator Test Bed. *)" \
    "syntax = 'dicer' { option } dbfile ." \
    "option = '-h'      (* show this info and exit *)" \
    "       | '-d'      (* show debug messages *)" \
    "       | '-n'      (* set probe count *)" \
    "       | '-r'      (* set value range *)" \
    "       | '-c'      (* set class count *)" \
    "       | '-v'      (* be verbose *) .") || fail "$dicer -h: the help text differs"
  rm -rf "$run"
}
