#!/usr/bin/env bash
# What the README and the manual page state, held to what the program
# does: the generator computed from the constants as the pages write them,
# and every example whose output the pages give, each checked both ways:
# the page still says it, and the program still does it.
source "$(dirname "$0")/common.sh"
need python3 python3
dicer="$build/dicer"
readme="$source/README.md"
page=$(groff -man -Tutf8 -P-cbou "$source/doc/dicer.1" 2> /dev/null | sed 's/\xe2\x80\x90/-/g' |
  tr -s ' \n' ' ')
run="$scratch/run"
mkdir -p "$run"
cd "$run"

# says FILE-TEXT WHAT: the page holds the text, blanks and line breaks
# taken as one blank.
says() {
  grep -qF -- "$(printf '%s' "$2" | tr -s ' \n' ' ')" <<< "$1" || fail "the page no longer says: $2"
}
readme_text=$(tr -s ' \n' ' ' < "$readme")

# The generator from the README's words alone: its multiplier in decimal
# and in hexadecimal, its increment, and the lags of its rule.
first_words() { # TEXT SEED: the first five draws of the seed's sequence
  python3 - "$1" "$2" << 'EOF'
import re, sys
text, seed = sys.argv[1], int(sys.argv[2])
m = re.search(r"u\(k\) = \(u\(k [−-] 1\) [×x] (\d+) \+ (\d+)\) mod 2\^32(?: \((\d+) is 0x([0-9A-F]+)\))?", text)
if not m:
    sys.exit("no seeding rule found")
a, c = int(m.group(1)), int(m.group(2))
if m.group(4) and (int(m.group(3)) != a or int(m.group(4), 16) != a):
    sys.exit("the multiplier's decimal and hexadecimal differ: %s, 0x%s" % (a, m.group(4)))
lags = re.search(r"x\(n\) = \(x\(n [−-] (\d+)\) \+ x\(n [−-] (\d+)\)\) mod 65536", text)
s, r = int(lags.group(1)), int(lags.group(2))
u, x = seed, [0] * (r + 1)
for k in range(1, r + 1):
    u = (u * a + c) % 2**32
    x[r + 1 - k] = u >> 16
for n in range(r + 1, r + 6):
    x.append((x[n - s] + x[n - r]) % 65536)
print(" ".join(str(v) for v in x[r + 1:r + 6]))
EOF
}
for seed in 12345 0; do
  emitted=$("$dicer" --emit --words text --seed "$seed" -n 5 2> /dev/null | tr '\n' ' ')
  for doc in README page; do
    text=$readme_text
    [ "$doc" = page ] && text=$page
    computed=$(first_words "$text" "$seed") || fail "the $doc's generator: $computed"
    [ "$computed " = "$emitted" ] ||
      fail "seed $seed from the $doc's constants begins $computed; --emit gives $emitted"
  done
done
says "$readme_text" "Seed 12345, the run's own: 8683, 32068, 5458, 49645, 30223, ..."
says "$readme_text" "Seed 0: 25678, 38029, 2643, 18483, 15101, ..."
says "$page" "Seed 12345 begins 8683, 32068, 5458, 49645, 30223; seed 0 begins 25678, 38029, 2643, 18483, 15101."
says "$readme_text" "dicer --emit --words text -n 5 # 8683 32068 5458 49645 30223, a line each"
[ "$("$dicer" --emit --words text -n 5 2> /dev/null | tr '\n' ' ')" = "8683 32068 5458 49645 30223 " ] ||
  fail "--emit --words text -n 5 gives other words"

# The default run, its first rows and its verdict, as both pages show them.
"$dicer" -s > default.txt
for line in "ExceptionTest: 1" "RandLibTest: all equal, 33554432" "class  count width   expected    error" \
  "  0  1974958  3855  1973760.0   0.000607" " 17      506     1      512.0  -0.011719" \
  "chi-square 13.853, 17 degrees of freedom, p = 0.677487"; do
  grep -qxF -- "$line"$'\r' default.txt || fail "the default run does not print: $line"
  grep -qF -- "$line" "$readme" || fail "the README does not show: $line"
done
says "$page" "chi-square 13.853, 17 degrees of freedom, p = 0.677487"
says "$page" "  2  1971604  3855  1973760.0  -0.001092"
grep -qxF -- "  2  1971604  3855  1973760.0  -0.001092"$'\r' default.txt || fail "the default run's row 2 differs"
says "$readme_text" 'The default run'"'"'s statistic is 13.853 (p = 0.677487); with `-n 4294967295` it is 19.522 (p = 0.299395).'
"$dicer" -s -n 4294967295 | grep -qF "chi-square 19.522, 17 degrees of freedom, p = 0.299395" ||
  fail "-s -n 4294967295 gives another verdict"
says "$readme_text" '`chi-square 546.149, 508 degrees of freedom, p = 0.117234, for 16-bit words mod 509` (`-r 509 -c 255`)'
"$dicer" -s -r 509 -c 255 | grep -qxF "chi-square 546.149, 508 degrees of freedom, p = 0.117234, for 16-bit words mod 509"$'\r' ||
  fail "-s -r 509 -c 255 gives another verdict"
says "$readme_text" 'dicer -s --format json | python3 -c '"'"'import json, sys; print(json.load(sys.stdin)["verdict"]["pValue"])'"'"' # 0.6774868717666456'
p=$("$dicer" -s --format json 2> /dev/null | python3 -c 'import json, sys; print(json.load(sys.stdin)["verdict"]["pValue"])')
[ "$p" = 0.6774868717666456 ] || fail "--format json gives the p-value $p"

# The classes the pages count.
says "$readme_text" '(`-r 600 -c 255` gives 300 classes of width 2, `-r 509 -c 255` gives 509 of width 1)'
[ "$("$dicer" -n 0 -r 600 -c 255 | grep -cE '^ *[0-9]+ +0 +2 ')" = 300 ] || fail "-r 600 -c 255 is not 300 classes of 2"
[ "$("$dicer" -n 0 -r 509 -c 255 | grep -cE '^ *[0-9]+ +0 +1 ')" = 509 ] || fail "-r 509 -c 255 is not 509 classes of 1"
says "$page" "A thousand probes over the values 0 to 9 in three classes, which gives four classes of the widths 3, 3, 3 and 1"
[ "$("$dicer" -n 1000 -r 10 -c 3 | tail -n +4 | awk '{print $3}' | tr -d '\r' | tr '\n' ' ')" = "3 3 3 1 " ] ||
  fail "-n 1000 -r 10 -c 3 does not give the widths 3, 3, 3 and 1"

# The words after the self-test give the default run's table.
says "$readme_text" "dicer --emit -n 33554432 --skip 33554432 > after.bin dicer --input after.bin # the same table as a run without options"
"$dicer" --emit -n 33554432 --skip 33554432 > after.bin 2> /dev/null
"$dicer" --input after.bin > input.txt
"$dicer" > plain.txt
cmp -s input.txt plain.txt || fail "--input of the words after the self-test gives another table"

# Messages the pages quote.
says "$readme_text" "Error: Invalid option: 'x' Try 'dicer -h' for help."
[ "$("$dicer" -x 2>&1)" = $'Error: Invalid option: \'x\'\r\nTry \'dicer -h\' for help.\r' ] || fail "-x gives another message"
says "$readme_text" "\`dicer /etc/passwd\` is \`Invalid option: 'etc/passwd'\`"
out=$("$dicer" /etc/passwd 2>&1 || true)
grep -qF "Error: Invalid option: 'etc/passwd'" <<< "$out" || fail "/etc/passwd is no invalid option"
says "$readme_text" "print \`dicer v$(cached "$build" CMAKE_PROJECT_VERSION_MAJOR) ($(cached "$build" DICER_VERSION_DATE))\`"
[ "$("$dicer" --version)" = "dicer v$(cached "$build" CMAKE_PROJECT_VERSION_MAJOR) ($(cached "$build" DICER_VERSION_DATE))"$'\r' ] ||
  fail "--version gives another line"
says "$readme_text" "verify: out.txt line 3: '54x8' is not a number from 0 to 65535"
printf '8683\n32068\n54x8\n' > out.txt
out=$("$dicer" --verify out.txt --words text 2>&1 > /dev/null || true)
grep -qxF "verify: out.txt line 3: '54x8' is not a number from 0 to 65535"$'\r' <<< "$out" ||
  fail "a malformed text line gives another message"
# The display's lines: eleven, and one for each option of the seven that
# add one, of which a verification takes six.
says "$readme_text" "so at most seventeen, with \`--verify\` and every option it takes beside a rule"
printf '\xeb\x21' > one.bin
mkdir -p logs
lines=$("$dicer" -v --verify one.bin --seed 12345 --skip 0 --words u16le --format csv --log logs 2>&1 |
  grep -c "M Config")
[ "$lines" = 17 ] || fail "the display of a verification with every option has $lines lines"

# The exit statuses the table states beyond the obvious.
says "$readme_text" 'with `--input F -n 0`, which reads no word, whatever F holds'
printf 'odd' > odd.bin
"$dicer" --input odd.bin -n 0 > /dev/null || fail "--input F -n 0 ends with $?"
says "$readme_text" 'with `--emit`, also when the reader stopped reading, of an endless stream or before the N words of `-n N`'
"$dicer" --emit -n 10000000 2> /dev/null | head -c 10 > /dev/null
[ "${PIPESTATUS[0]}" = 0 ] || fail "--emit -n N whose reader stops early ends with ${PIPESTATUS[0]}"
if command -v ent > /dev/null; then
  says "$readme_text" "dicer --emit -n 1000000 | ent # ent over 2000000 bytes: chi square 214.05"
  "$dicer" --emit -n 1000000 2> /dev/null | ent | grep -qF "Chi square distribution for 2000000 samples is 214.05" ||
    fail "ent reports another chi square"
fi
# The identification's example, its commands and every line it prints.
python3 - "$readme" > identify.expected << 'EOF'
import re, sys
block = re.search(r"\$ dicer --emit --seed 321 -n 1000000 > words.bin\n\$ dicer --identify words.bin\n(.*?)```",
                  open(sys.argv[1]).read(), re.S)
print(block.group(1) if block else "the README has no identification example", end="")
EOF
"$dicer" --emit --seed 321 -n 1000000 > words.bin 2> /dev/null
"$dicer" --identify words.bin 2> /dev/null | tr -d '\r' > identify.out
cmp -s identify.expected identify.out || fail "the identification's example prints otherwise:
$(diff identify.expected identify.out)"
echo "the pages' generator and examples hold"
