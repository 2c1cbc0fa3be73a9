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
    "(* dicer v4 (2026-05-22): Random Number Generator Test Bed. *)" \
    "syntax = 'dicer' { option } dbfile ." \
    "option = '-h'      (* show this info and exit *)" \
    "       | '-d'      (* show debug messages *)" \
    "       | '-n'      (* set probe count *)" \
    "       | '-r'      (* set value range *)" \
    "       | '-c'      (* set class count *)" \
    "       | '-s'      (* show chi-square and p-value *)" \
    "       | '--emit'  (* write the generator's words to standard output *)" \
    "       | '--verify' file (* compare the words of file with the generator's *)" \
    "       | '--input' file (* check the words of file in place of the generator's *)" \
    "       | '--seed' s (* start the generator's sequence from seed s *)" \
    "       | '--skip' n (* pass over n draws of the sequence first *)" \
    "       | '--words' f (* words as u16le, u16be or text *)" \
    "       | '--format' f (* results as text, csv or json *)" \
    "       | '--log' dir (* keep the log files in dir *)" \
    "       | '-v'      (* be verbose *) .") || fail "$dicer -h: the help text differs"
  rm -rf "$run"
}
