#!/usr/bin/env bash
# The rule check against streams that programs nobody here wrote give at
# test time: the C library's random() (of its default and of an 8-byte
# state), drand48(), lrand48() and mrand48(), and the C++ library's ranlux24_base, ranlux48_base,
# minstd_rand0 and minstd_rand (the clients program beside this script),
# dieharder's own generators (its -o output), and dicer's own stream from a
# place the verifier is not told. Each is held to its rule, found from its words and
# written from the equations of the family, and each is caught, with
# status 1, at one planted word.
#
# Usage: clients.sh DICER CLIENTS
set -euo pipefail
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/../support/definitions.sh"
dicer=$1 clients=$2
need dieharder dieharder
cd "$scratch"

# verify NAME FILE WORDS RULE [AT [FLIP]]: equal, then caught at word AT
# (2001, past the window of every rule but CMWC4096's and the linear
# ones') with the planted word, the word there xor FLIP (4), read there.
verify() {
  local name=$1 file=$2 words=$3 rule=$4 at=${5:-2001} flip=${6:-4} out status
  out=$("$dicer" --verify "$file" --words "$words" --rule "$rule" 2> /dev/null) ||
    fail "$name: $rule: status $? ($(tail -1 <<< "$out"))"
  [[ "$(tail -1 <<< "$out" | tr -d '\r')" == "verify: all equal, "* ]] ||
    fail "$name: $rule: $(tail -1 <<< "$out")"
  local planted
  planted=$(python3 - "$file" "$words" "$at" "$flip" <<'PY'
import sys
name, words, k, flip = sys.argv[1], sys.argv[2], int(sys.argv[3]) - 1, int(sys.argv[4])
data = bytearray(open(name, "rb").read())
if words == "text":
    lines = data.decode().split("\n")
    lines[k] = str(int(lines[k]) ^ flip)
    data, value = "\n".join(lines).encode(), lines[k]
else:
    width = int(words[1:3]) // 8
    order = "big" if words.endswith("be") else "little"
    at = k * width
    value = int.from_bytes(data[at:at + width], order) ^ flip
    data[at:at + width] = value.to_bytes(width, order)
open(name + ".planted", "wb").write(data)
print(value)
PY
)
  status=0
  out=$("$dicer" --verify "$file.planted" --words "$words" --rule "$rule" 2> /dev/null) || status=$?
  [ "$status" = 1 ] || fail "$name: $rule: a planted word gives status $status"
  [[ "$(tail -1 <<< "$out" | tr -d '\r')" == "verify: not equal, $at: expected "*", read $planted" ]] ||
    fail "$name: $rule: the planted word is not named: $(tail -1 <<< "$out")"
  echo "$name: $rule holds, and the planted word $at is caught"
}

"$clients" random 1 100000 text > random.txt
verify "random()" random.txt text add,3,31,31,loose
"$clients" random 7 100000 u32le > random.bin
verify "random()" random.bin u32le add,3,31,31,loose
"$clients" ranlux24 5 100000 u32be > ranlux24.bin
verify "ranlux24_base" ranlux24.bin u32be sub,10,24,24,carry
"$clients" ranlux48 5 100000 u64le > ranlux48.bin
verify "ranlux48_base" ranlux48.bin u64le sub,5,12,48,carry
"$clients" ranlux48 9 5000 text > ranlux48.txt
verify "ranlux48_base" ranlux48.txt text sub,5,12,48,carry

"$clients" minstd_rand0 5 100000 u32le > minstd0.bin
verify "minstd_rand0" minstd0.bin u32le "lcg,16807,0,mod2^31-1"
"$clients" minstd_rand 5 100000 text > minstd.txt
verify "minstd_rand" minstd.txt text "lcg,48271,0,mod2147483647"
"$clients" rand8 5 100000 u32be > rand8.bin
verify "random() of an 8-byte state" rand8.bin u32be "lcg,1103515245,12345,mod2^31"
"$clients" drand48 5 100000 u64le > drand48.bin
verify "drand48()" drand48.bin u64le "lcg,25214903917,11,mod2^48"
"$clients" lrand48 5 100000 u32le > lrand48.bin
verify "lrand48()" lrand48.bin u32le "lcg,25214903917,11,mod2^48,shift17"
"$clients" mrand48 5 100000 text > mrand48.txt
verify "mrand48()" mrand48.txt text "lcg,25214903917,11,mod2^48,shift16"
# Marsaglia's and Wichmann and Hill's, from their definitions.
mwc 698769069 1 4294967296 0 100000 I > kiss.bin
verify "the MWC of KISS" kiss.bin u32le "mwc,698769069,1,base2^32"
mwc 18782 4096 4294967295 1 100000 text > cmwc.txt
verify "CMWC4096" cmwc.txt text "cmwc,18782,4096,base2^32-1" 5001
pair 100000 > pair.txt
verify "Marsaglia's pair" pair.txt text "mwc,36969,1,base2^16+mwc,18000,1,base2^16"
wichmann_hill 100000 > wh.txt
verify "Wichmann-Hill" wh.txt text "lcg,16555425264690,0,mod27817185604309"

# dieharder's numbers, one a line after its header, as text.
for client in "7 knuthran rsub,37,100,30" "16 r250 xor,147,250,32" "58 uni32 sub,5,17,31,loose" \
  "58 uni32 sub,5,17,mod2^31-1" "57 uni sub,5,17,mod2^15-1" "20 ran3 rsub,24,55,mod1000000000" \
  "39 random-glibc2 add,3,31,31,loose" "11 minstd lcg,16807,0,mod2^31-1" \
  "10 lecuyer21 lcg,40692,0,mod2147483399" "59 vax lcg,69069,1,mod2^32" "41 randu lcg,65539,0,mod2^31" \
  "12 mrg mrg,107374182,0,0,0,104480,mod2^31-1" "8 knuthran2 mrg,271828183,1833324378,mod2^31-1" \
  "42 ranf lcg,44485709377909,0,mod2^48,shift16" "22 rand48 lcg,25214903917,11,mod2^48,shift16"; do
  read -r number name rule <<< "$client"
  timeout 60 dieharder -g "$number" -S 1 -o -f "$name.out" -t 20000 > /dev/null 2>&1 ||
    fail "dieharder -g $number: status $?"
  sed -n 's/^ *\([0-9][0-9]*\)$/\1/p' "$name.out" > "$name.txt"
  [ "$(wc -l < "$name.txt")" = 20000 ] || fail "dieharder -g $number wrote $(wc -l < "$name.txt") numbers"
  verify "dieharder's $name" "$name.txt" text "$rule"
done

# The linear generators, by the rules their identification gives (the
# Mersenne Twister's of 134 lags), caught past their windows.
# rule_of FILE WORDS: the rule of the identification's text, as --rule
# takes it.
rule_of() {
  "$dicer" --identify "$1" --words "$2" 2> /dev/null | tr -d '\r' |
    sed -n 's/^rule: \([^ ]*\).*/\1/p' | sed 's/:$//'
}
"$clients" mt19937 5 60000 u32le > mt.bin
verify "mt19937" mt.bin u32le "$(rule_of mt.bin u32le)" 30001
"$clients" mt19937_64 5 60000 u64be > mt64.bin
verify "mt19937_64" mt64.bin u64be "$(rule_of mt64.bin u64be)" 30001
python3 -c "
import random, sys
random.seed(11)
sys.stdout.write(''.join('%d\\n' % random.getrandbits(32) for _ in range(60000)))" > python.txt
verify "Python's getrandbits(32)" python.txt text "$(rule_of python.txt text)" 30001
for client in "6 gfsr4" "56 tt800" "54 taus113" "13 mt19937"; do
  read -r number name <<< "$client"
  timeout 60 dieharder -g "$number" -S 1 -o -f "$name.out" -t 60000 > /dev/null 2>&1 ||
    fail "dieharder -g $number: status $?"
  sed -n 's/^ *\([0-9][0-9]*\)$/\1/p' "$name.out" > "$name.txt"
  verify "dieharder's $name" "$name.txt" text "$(rule_of "$name.txt" text)" 30001
done
verify "dieharder's gfsr4" gfsr4.txt text xor,471,1586,6988,9689,32 30001
timeout 60 dieharder -g 207 -g 16 -g 6 -S 1 -o -f r250gfsr4.out -t 60000 > /dev/null 2>&1 ||
  fail "dieharder's r250 xor gfsr4: status $?"
sed -n 's/^ *\([0-9][0-9]*\)$/\1/p' r250gfsr4.out > r250gfsr4.txt
verify "dieharder's r250 xor gfsr4" r250gfsr4.txt text "$(rule_of r250gfsr4.txt text)" 30001
vigna 'xorshift128+' 60000 > xorshift128plus.bin
verify "xorshift128+" xorshift128plus.bin u64le "$(rule_of xorshift128plus.bin u64le)" 30001 1
vigna 'xoshiro256**' 60000 > xoshiro256.bin
verify "xoshiro256**" xoshiro256.bin u64le "$(rule_of xoshiro256.bin u64le)" 30001
vigna splitmix64 60000 > splitmix64.bin
verify "splitmix64" splitmix64.bin u64le "splitmix64:lcg,1,11400714819323198485,mod2^64"

# dicer's own, from a seed and a skip that the verifier is not told.
"$dicer" --emit --seed 4711 --skip 123456789012 -n 100000 > own.bin 2> /dev/null
verify "dicer" own.bin u16le add,24,55,16
"$dicer" --emit --skip 99 --words text -n 10000 > own.txt 2> /dev/null
verify "dicer" own.txt text add,24,55,16
echo "every client's stream holds to its rule"
