#!/usr/bin/env bash
# The identification against streams that programs nobody here wrote give
# at test time, each named exactly: the rule of the family it follows, from
# the equations of the family (Knuth's subtractive ran3 modulo 10^9), the
# congruential or multiple recursive rule of its whole state with the
# generator's name and its next word, the xor rule of its linear bits'
# words (the Mersenne Twister's 134 lags, gfsr4's four, xorshift128+'s two
# linear bits) or of a scrambled state (splitmix64, xoshiro256**), each
# with its next word; dicer's own from an
# untold place with its next word; and as controls /dev/urandom,
# dieharder's AES_OFB, PCG64 and SFC64, of which nothing is found, and
# /dev/urandom in 100 fresh runs.
#
# Usage: identify.sh DICER CLIENTS
set -euo pipefail
source "$(dirname "$0")/../support/checks.sh"
source "$(dirname "$0")/../support/definitions.sh"
dicer=$1 clients=$2
need dieharder dieharder
cd "$scratch"

# expect NAME FILE WORDS PATTERN...: each pattern (an extended regular
# expression) matches a line of the identification's text.
expect() {
  local name=$1 file=$2 words=$3 out
  shift 3
  out=$("$dicer" --identify "$file" --words "$words" 2> /dev/null | tr -d '\r') ||
    fail "$name: status $?"
  for pattern in "$@"; do
    grep -qE -- "$pattern" <<< "$out" || fail "$name: no line matches '$pattern' in:
$out"
  done
  echo "$name: $(sed -n 4p <<< "$out" | cut -c1-70)"
}

"$dicer" --emit --seed 321 --skip 98765432 -n 100001 > own.all 2> /dev/null
head -c 200000 own.all > own.bin
next=$(tail -c 2 own.all | od -An -tu2 | tr -d ' ')
expect "dicer" own.bin u16le \
  "^rule: add,24,55,16 \(dicer's own generator\), held by every word after its window of 55 \(99945 words\); the next word is $next$" \
  "^linear: bit 0 has order 55 in 100000 bits .*: 1 \+ x\^24 \+ x\^55$" \
  "^linear: bit 1 has order 1595 in 100000 bits"

# What the numbers show and no more: a stream cut by -n says so, a counter's
# top bit is far above half and no random bit, a constant is no rule.
"$dicer" --identify own.all -n 5000 2> /dev/null | tr -d '\r' |
  grep -qx "identify: the first 5000 words of 16 bits from own.all, which holds more" ||
  fail "dicer, cut by -n: not said so"
python3 -c "import struct, sys; sys.stdout.buffer.write(struct.pack('<40000H', *[k & 0xFFFF for k in range(40000)]))" > counter.bin
expect "a counter" counter.bin u16le \
  "^linear: bit 14 has order 16385 in 40000 bits .*: 1 \+ x\^1 \+ x\^16384 \+ x\^16385$" \
  "^linear: bit 15 has order 32769 in 40000 bits \(random bits: about 20000; so high .*: not random"
"$dicer" --identify counter.bin 2> /dev/null | grep -q "as random bits have" &&
  fail "a counter: a bit called random"
head -c 20000 /dev/zero > zeros.bin
expect "zeros" zeros.bin u16le "^identify: 10000 words of 1 bit from zeros.bin$" \
  "^constant: every word is 0; the next word is 0$"

"$clients" random 5 100000 u32le > random.bin
expect "random()" random.bin u32le "^rule: add,3,31,31,loose \(the C library's random\(\), glibc's TYPE_3\), " "^linear: bit 0 has order 527 in "
"$clients" ranlux24 5 100000 u32le > ranlux24.bin
expect "ranlux24_base" ranlux24.bin u32le "^rule: sub,10,24,24,carry \(ranlux's subtract-with-borrow, C\+\+'s ranlux24_base\), "
"$clients" ranlux48 5 100000 u64be > ranlux48.bin
expect "ranlux48_base" ranlux48.bin u64be "^rule: sub,5,12,48,carry \(C\+\+'s ranlux48_base\), "
# dieharder's numbers, one a line after its header, as text.
dieharder_words() {
  timeout 60 dieharder -g "$1" -S 1 -o -f "$2.out" -t 100000 > /dev/null 2>&1 ||
    fail "dieharder -g $1: status $?"
  sed -n 's/^ *\([0-9][0-9]*\)$/\1/p' "$2.out" > "$2.txt"
}
dieharder_words 7 knuthran
expect "dieharder's knuthran" knuthran.txt text "^rule: rsub,37,100,30 \(Knuth's ran_array, knuthran\), "
dieharder_words 16 r250
expect "dieharder's r250" r250.txt text "^rule: xor,147,250,32 \(r250, Kirkpatrick and Stoll\), "
dieharder_words 58 uni32
expect "dieharder's uni32" uni32.txt text "^rule: sub,5,17,mod2\\^31-1 \(uni32, Marsaglia and Tsay\), held by every word after "
dieharder_words 57 uni
expect "dieharder's uni" uni.txt text "^rule: sub,5,17,mod2\\^15-1 \(uni, Marsaglia and Tsay\), held by every word after "
dieharder_words 39 random-glibc2
expect "dieharder's random-glibc2" random-glibc2.txt text "^rule: add,3,31,31,loose \(the C library's random\(\), glibc's TYPE_3\), "
dieharder_words 6 gfsr4
expect "dieharder's gfsr4" gfsr4.txt text \
  "^linear: bits 0 to 31 have order 9689 in 100000 bits .*: 1 \+ x\^471 \+ x\^1586 \+ x\^6988 \+ x\^9689$"
dieharder_words 20 ran3
expect "dieharder's ran3" ran3.txt text "^rule: rsub,24,55,mod1000000000 \(Knuth's subtractive generator, ran3\), held by every word after "

# The congruential generators, named, and their next word: the client's
# words but the last, which the identification must give.
# predicts NAME FILE WORDS PATTERN: FILE holds one word more than shown.
predicts() {
  local name=$1 file=$2 words=$3 pattern=$4 next
  if [ "$words" = text ]; then
    next=$(tail -n 1 "$file")
    head -n -1 "$file" > "$file.shown"
  else
    local width=$((${words:1:2} / 8))
    next=$(tail -c "$width" "$file" | od -An -tu"$width" --endian="$([ "${words: -2}" = be ] && echo big || echo little)" | tr -d ' ')
    head -c -"$width" "$file" > "$file.shown"
  fi
  expect "$name" "$file.shown" "$words" "$pattern.*; the next word is $next\$"
}
"$clients" minstd_rand0 5 100001 u32le > minstd0.bin
predicts "minstd_rand0" minstd0.bin u32le \
  "^rule: lcg,16807,0,mod2\\^31-1 \(minstd, Park and Miller; C\+\+'s minstd_rand0\), held by every word after its window of 1 \(99999 words\)"
"$clients" minstd_rand 5 100001 u64be > minstd.bin
predicts "minstd_rand" minstd.bin u64be "^rule: lcg,48271,0,mod2\\^31-1 \(minstd revised, .*; C\+\+'s minstd_rand\), "
"$clients" rand8 5 100001 text > rand8.txt
predicts "random() of an 8-byte state" rand8.txt text \
  "^rule: lcg,1103515245,12345,mod2\\^31 \(the C library's rand\(\) of an 8-byte state, ISO C's example\), "
"$clients" drand48 5 100001 u64le > drand48.bin
predicts "drand48()" drand48.bin u64le "^rule: lcg,25214903917,11,mod2\\^48 \(the drand48 family's whole state, "
"$clients" lrand48 5 100001 u32le > lrand48.bin
predicts "lrand48()" lrand48.bin u32le "^rule: lcg,25214903917,11,mod2\\^48,shift17 \\(lrand48\\), held by every word after its window of 3 "
"$clients" mrand48 5 100001 u32be > mrand48.bin
predicts "mrand48()" mrand48.bin u32be "^rule: lcg,25214903917,11,mod2\\^48,shift16 \\(mrand48, and Java's java.util.Random nextInt\\(\\)\\), "
# Knuth's MMIX, its top 32 bits, written from its definition.
python3 -c "
import struct, sys
x, words = 2027, []
for k in range(100001):
    x = (6364136223846793005 * x + 1442695040888963407) % 2**64
    words.append(x >> 32)
sys.stdout.buffer.write(struct.pack('<%dI' % len(words), *words))" > mmix.bin
predicts "MMIX" mmix.bin u32le "^rule: lcg,6364136223846793005,1442695040888963407,mod2\\^64,shift32 \\(Knuth's MMIX, "
mwc 698769069 1 4294967296 0 100001 I > kiss.bin
predicts "the MWC of KISS" kiss.bin u32le "^rule: mwc,698769069,1,base2\\^32 \\(Marsaglia's multiply-with-carry of KISS\\), "
mwc 18782 4096 4294967295 1 100001 text > cmwc.txt
predicts "CMWC4096" cmwc.txt text "^rule: cmwc,18782,4096,base2\\^32-1 \\(Marsaglia's complementary multiply-with-carry CMWC4096\\), held by every word after its window of 4096 "
mwc 4711 1 65536 0 100001 H > mwc16.bin
predicts "an MWC of 16 bits" mwc16.bin u16le "^rule: mwc,4711,1,base2\\^16, held by every word after its window of 1 "
pair 100001 > pair.txt
predicts "Marsaglia's pair" pair.txt text "^rule: mwc,36969,1,base2\\^16\\+mwc,18000,1,base2\\^16 \\(Marsaglia's pair of multiply-with-carry of 1999\\), "
wichmann_hill 100001 > wh.txt
predicts "Wichmann-Hill" wh.txt text "^rule: lcg,16555425264690,0,mod27817185604309 \\(Wichmann and Hill's generator as its one congruential generator, after Zeisel\\), "
# Shuffled: C++'s knuth_b and dieharder's ran1, minstd's words through a
# table of Bays and Durham's, named with no next word.
"$clients" knuth_b 5 100000 u32le > knuth_b.bin
expect "knuth_b" knuth_b.bin u32le "^shuffled: the words of lcg,16807,0,mod2\\^31-1 \\(minstd, Park and Miller; C\\+\\+'s minstd_rand0\\) in another order: "
dieharder_words 18 ran1
expect "dieharder's ran1" ran1.txt text "^shuffled: the words of lcg,16807,0,mod2\\^31-1 \\(minstd"
for client in "11 minstd lcg,16807,0,mod2\\^31-1 \\(minstd" "10 lecuyer21 lcg,40692,0,mod2147483399 \\(L'Ecuyer's" \
  "59 vax lcg,69069,1,mod2\\^32 \\(VAX MTH\\\$RANDOM" "41 randu lcg,65539,0,mod2\\^31 \\(RANDU" \
  "0 borosh13 lcg,1812433253,0,mod2\\^32 \\(Borosh" "51 slatec lcg,3146757,1731,mod2\\^22 \\(SLATEC" \
  "12 mrg mrg,107374182,0,0,0,104480,mod2\\^31-1 \\(L'Ecuyer, Blouin" \
  "8 knuthran2 mrg,271828183,1833324378,mod2\\^31-1 \\(Knuth's second-order" \
  "42 ranf lcg,44485709377909,0,mod2\\^48,shift16 \\(CRAY ranf" \
  "22 rand48 lcg,25214903917,11,mod2\\^48,shift16 \\(mrand48"; do
  read -r number name pattern <<< "$client"
  dieharder_words "$number" "$name"
  predicts "dieharder's $name" "$name.txt" text "^rule: $pattern.*, held by every word after"
done

# The linear generators: the xor rule of their words, named, and their
# next word (predicts, below, holds back the last).
"$clients" mt19937 5 100001 u32le > mt.bin
predicts "mt19937" mt.bin u32le \
  "^rule: xor,623,850,.*,19937,32 \(the Mersenne Twister, MT19937\): each word's bits the xor of the words' at the 134 lags of a polynomial of degree 19937 over GF\(2\), held by every word after its window of 19937 "
"$clients" mt19937_64 5 100001 u64le > mt64.bin
predicts "mt19937_64" mt64.bin u64le "^rule: xor,311,.*,19937,64 \(the Mersenne Twister, MT19937-64\): .* 284 lags "
python3 -c "
import random, sys
random.seed(2027)
sys.stdout.write(''.join('%d\\n' % random.getrandbits(32) for _ in range(100001)))" > python.txt
predicts "Python's getrandbits(32)" python.txt text "^rule: xor,623,850,.* \(the Mersenne Twister, MT19937\): "
for client in "6 gfsr4 xor,471,1586,6988,9689,32 \\(gfsr4, Ziff\\)" "56 tt800 xor,100,150,.* \\(TT800, Matsumoto and Kurita\\)" \
  "54 taus113 xor,4,7,8,.* \\(taus113, L'Ecuyer\\)" "13 mt19937 xor,623,850,.* \\(the Mersenne Twister, MT19937\\)"; do
  read -r number name pattern <<< "$client"
  dieharder_words "$number" "$name"
  predicts "dieharder's $name" "$name.txt" text "^rule: $pattern: each word's bits the xor"
done
# dieharder's supergenerator of r250 and gfsr4, their words xor'd: the
# product of their polynomials, of degree 250 + 9689 = 9939.
timeout 60 dieharder -g 207 -g 16 -g 6 -S 1 -o -f r250gfsr4.out -t 100001 > /dev/null 2>&1 ||
  fail "dieharder's r250 xor gfsr4: status $?"
tail -n +7 r250gfsr4.out | tr -d ' ' > r250gfsr4.txt
predicts "dieharder's r250 xor gfsr4" r250gfsr4.txt text "^rule: xor,147,250,471,.*,9939,32: .* 14 lags of a polynomial of degree 9939 "
# The Mersenne Twister's words xor r250's, of order 19937 + 250 = 20187.
od -An -tu4 -v mt.bin | tr -s ' ' '\n' | sed '/^$/d' > mt.bin.words
python3 -c "
import random, sys
random.seed(5)
r = [random.getrandbits(32) for _ in range(250)]
while len(r) < 100251:
    r.append(r[-103] ^ r[-250])
m = [int(w) for w in open('mt.bin.words').read().split()]
sys.stdout.write(''.join('%d\\n' % (a ^ b) for a, b in zip(m, r[250:])))" > mtr250.txt
predicts "mt19937 xor r250" mtr250.txt text "^rule: xor,.*,20187,32: .* a polynomial of degree 20187 "
# Vigna's: xorshift128+'s two linear bits, and the scrambled states of
# splitmix64 and xoshiro256**, unscrambled.
vigna 'xorshift128+' 100001 > xorshift128plus.bin
expect "xorshift128+" xorshift128plus.bin u64le "^linear: bit 0 has order 128 in " "^linear: bit 1 has order 8256 in "
next=$(tail -c 8 xorshift128plus.bin | od -An -tu8 | tr -d ' ')
head -c -8 xorshift128plus.bin > xorshift128plus.shown
expect "xorshift128+" xorshift128plus.shown u64le \
  "^rule: xor,.*,8256,64,mask3 \\(xorshift128\\+, Vigna, its two linear bits\\): each word's bits 0 to 1 the xor of the words' at the 4066 lags of a polynomial of degree 8256 .*; the next word's bits 0 to 1 hold $(python3 -c "print($next % 4)")$"
vigna 'xoroshiro128+' 100000 > xoroshiro128plus.bin
expect "xoroshiro128+" xoroshiro128plus.bin u64le \
  "^rule: xor,.*,8256,64,mask3 \\(xoroshiro128\\+, Blackman and Vigna, its two linear bits\\): " \
  "^linear: bit 0 has order 128 in " "^linear: bit 1 has order 8256 in "
vigna splitmix64 100001 > splitmix64.bin
predicts "splitmix64" splitmix64.bin u64le \
  "^rule: splitmix64:lcg,1,11400714819323198485,mod2\\^64 \(splitmix64, Java's SplittableRandom, its default gamma\): the words unscrambled by the output function splitmix64 follow "
vigna 'xoshiro256**' 100001 > xoshiro256.bin
predicts "xoshiro256**" xoshiro256.bin u64le "^rule: starstar:xor,.*,256,64 \(xoshiro256\*\*, Blackman and Vigna\): .* of degree 256 "
# The low bit of mrand48's words (Java's nextInt()), of order 2^16 + 1, in
# the linear view of 2 x 10^5 of them.
"$clients" mrand48 5 200000 u32le > mrand48long.bin
expect "mrand48's low bit" mrand48long.bin u32le "^linear: bit 0 has order 65537 in 200000 bits "

# The controls: nothing found, and no false alarm in 100 fresh inputs.
head -c 400000 /dev/urandom > urandom.bin
expect "/dev/urandom" urandom.bin u32le "^identify: nothing found: no rule and no linear bit in 100000 words"
dieharder_words 205 aes
expect "dieharder's AES_OFB" aes.txt text "^identify: nothing found: "
# PCG64 (XSL RR 128/64) and SFC64, written from their published
# definitions: no rule of any family, no linear bit, in 64 bits and in
# 32.
python3 -c "
import struct, sys
m = 2**128
state, inc, mult = 0x853c49e6748fea9b, 0xda3e39cb94b95bdb | 1, 0x2360ED051FC65DA44385DF649FCCF645
a, b, c, n = 1, 2, 3, 1
pcg, sfc = [], []
for k in range(100000):
    state = (state * mult + inc) % m
    x, r = ((state >> 64) ^ state) % 2**64, state >> 122
    pcg.append(((x >> r) | (x << (64 - r))) % 2**64)
    t = (a + b + n) % 2**64
    n += 1
    a, b, c = b ^ (b >> 11), (c + (c << 3)) % 2**64, (((c << 24) | (c >> 40)) % 2**64 + t) % 2**64
    sfc.append(t)
open('pcg64.bin', 'wb').write(struct.pack('<100000Q', *pcg))
open('sfc64.bin', 'wb').write(struct.pack('<100000Q', *sfc))"
for control in pcg64 sfc64; do
  expect "$control" "$control.bin" u64le "^identify: nothing found: no rule and no linear bit in 100000 words"
  expect "$control" "$control.bin" u32le "^identify: nothing found: no rule and no linear bit in 200000 words"
done
# The runs go side by side, one a processor: each is a whole run with its
# self-test, which under the sanitizers takes seconds.
fresh() {
  mkdir "fresh$1" && cd "fresh$1" && head -c 4000 /dev/urandom > fresh.bin
  out=$("$dicer" --identify fresh.bin 2> /dev/null | tr -d '\r')
  grep -q "^identify: nothing found: " <<< "$out" || { echo "run $1: a false alarm: $out"; return 1; }
}
export -f fresh
export dicer
seq 1 100 | xargs -P "$(nproc)" -I{} bash -c 'fresh {}' > alarms.txt 2>&1 ||
  fail "fresh /dev/urandom runs: $(cat alarms.txt)"
echo "/dev/urandom: nothing found in 100 fresh runs"

# Too short to decide: the words needed are named.
head -c 1998 /dev/urandom > short.bin
status=0
err=$("$dicer" --identify short.bin 2>&1 > /dev/null) || status=$?
[ "$status" = 255 ] || fail "999 words: status $status"
grep -qF "identify: short.bin holds 999 words; at least 1000 are needed to decide" <<< "$err" ||
  fail "999 words: $err"
echo "every client is named, and every control gives nothing"
