#!/usr/bin/env bash
# The manual page renders without a warning, documents every option the
# program accepts, and its text for the Windows download is up to date.
source "$(dirname "$0")/common.sh"
need groff groff-base
page="$source/doc/dicer.1"
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
text=$(groff -man -Tutf8 -P-cbou "$page" 2> /dev/null | sed 's/\xe2\x80\x90/-/g')
# The options the parser knows, by their letters, and their two lead signs.
for option in -h -? -d -v -s -n -r -c /h /? --help --version --emit --verify --input --seed --skip \
  --words --format --log; do
  grep -qF -- "$option" <<< "$text" || fail "the page does not name $option"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES SIGNALS EXAMPLES WINDOWS "SEE ALSO"; do
  grep -qx -- "$section" <<< "$text" || fail "the page has no section $section"
done
# --help and the page's OPTIONS name the same options: the tags that follow
# .TP there, and the option words that lead the help's lines.
page_options=$(awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH/ { on = 0 }
  on && tag { print; tag = 0 } on && /^\.TP/ { tag = 1 }' "$page" |
  grep -oE -- '\\-(\\-)?[a-z?]+' | sed 's/\\//g' | sort -u)
help_options=$("$build/dicer" --help | tr -d '\r' | grep -E '^ +-' |
  grep -oE -- '(^|[ ,])--?[a-z?]+' | tr -d ' ,' | sort -u)
[ -n "$help_options" ] || fail "dicer --help names no option"
[ "$page_options" = "$help_options" ] ||
  fail "the page's options and --help's differ: $(diff <(echo "$page_options") <(echo "$help_options") | tr '\n' ' ')"
# Every message of a command line in error that the program prints, as
# the start-up's table of them holds them (and the three of the modes), is on the
# page: in its source, which the rendering may hyphenate.
messages=$(grep -oE '\{Outcome::[A-Za-z]+, "[^"]+"\}' "$source/src/run/StartUp.cpp" |
  sed 's/^[^"]*"//; s/"}$//' | grep -v -- '--$')
[ -n "$messages" ] || fail "no message found in StartUp.cpp"
flat=$(sed 's/\\-/-/g' "$page" | tr -s ' \n' ' ')
while IFS= read -r message; do
  grep -qF -- "$message" <<< "$flat" || fail "the page does not name the message \"$message\""
done <<< "$messages"
for mode in emit verify input; do
  grep -qF -- "Invalid option with --$mode" <<< "$flat" || fail "the page does not name \"Invalid option with --$mode\""
done
# The README's table of options names every one of them too.
table=$(grep -E '^\| `' "$source/README.md")
for option in $help_options; do
  grep -qF -- "\`$option" <<< "$table" || fail "the README's options table does not name $option"
done
version=$(cached "$build" CMAKE_PROJECT_VERSION_MAJOR)
date=$(cached "$build" DICER_VERSION_DATE)
[ "$(head -1 "$page")" = ".TH DICER 1 $date \"dicer $version\" \"User Commands\"" ] ||
  fail "the page's title line does not name version $version of $date: $(head -1 "$page")"
grep -qF "dicer v$version ($date)" <<< "$text" || fail "the page does not show dicer v$version ($date)"
"$source/doc/render-text.sh" | cmp -s - "$source/doc/dicer.txt" ||
  fail "doc/dicer.txt is not the page's text: doc/render-text.sh > doc/dicer.txt"
echo "the page renders and names every option, and its text is current"
