# Generators written from their published definitions, for the shell
# tests of the rule check and the identification: each prints its words
# as the arguments say.

# Marsaglia's multiply-with-carry of KISS and his CMWC4096, written from
# their definitions (t = a x[k-r] + c, the word t mod b or b - 1 less it,
# the carry t div b), and one MWC of 16 bits.
mwc() {
  python3 -c "
import random, struct, sys
a, r, b, complementary, count, format = $1, $2, $3, $4, $5, '$6'
random.seed(11)
x = [random.randrange(b) for _ in range(r)]
c = random.randrange(a)
while len(x) < count:
    t = a * x[-r] + c
    c = t // b
    x.append(b - 1 - t % b if complementary else t % b)
if format == 'text':
    sys.stdout.write(''.join('%d\\n' % w for w in x))
else:
    sys.stdout.buffer.write(struct.pack('<%d%s' % (count, format), *x))"
}

# Marsaglia's pair of 1999, z = 36969 (z & 65535) + (z >> 16) and w
# likewise with 18000, each word (z << 16) + (w & 65535); and Wichmann and
# Hill's three generators as the one of Zeisel, each word the sum of their
# fractions times the product of their moduli: both from their
# definitions.
pair() {
  python3 -c "
z, w = 362436069, 521288629
for k in range($1):
    z = 36969 * (z & 65535) + (z >> 16)
    w = 18000 * (w & 65535) + (w >> 16)
    print(((z << 16) + (w & 65535)) % 2**32)"
}
wichmann_hill() {
  python3 -c "
s1, s2, s3 = 1, 2, 3
for k in range($1):
    s1, s2, s3 = 171 * s1 % 30269, 172 * s2 % 30307, 170 * s3 % 30323
    print((s1 * 30307 * 30323 + s2 * 30269 * 30323 + s3 * 30269 * 30307) % 27817185604309)"
}

# Vigna's generators of 64-bit words, from their published definitions:
# xorshift128+ (shifts 23, 18, 5), xoroshiro128+ (24, 16, 37),
# xoshiro256** and splitmix64 (its default gamma), each seeded with
# splitmix64's words of seed 7, as u64le.
vigna() {
  python3 -c "
import struct, sys
M = 2**64 - 1
def rotl(x, k): return ((x << k) | (x >> (64 - k))) & M
def splitmix64(x):
    while True:
        x = (x + 0x9e3779b97f4a7c15) & M
        z = ((x ^ (x >> 30)) * 0xbf58476d1ce4e5b9) & M
        z = ((z ^ (z >> 27)) * 0x94d049bb133111eb) & M
        yield z ^ (z >> 31)
def xorshift128plus(s):
    while True:
        s1, s0 = s[0], s[1]
        yield (s0 + s1) & M
        s[0] = s0
        s1 ^= (s1 << 23) & M
        s[1] = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5)
def xoroshiro128plus(s):
    while True:
        s0, s1 = s[0], s[1]
        yield (s0 + s1) & M
        s1 ^= s0
        s[0] = rotl(s0, 24) ^ s1 ^ ((s1 << 16) & M)
        s[1] = rotl(s1, 37)
def xoshiro256starstar(s):
    while True:
        yield (rotl((s[1] * 5) & M, 7) * 9) & M
        t = (s[1] << 17) & M
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3]; s[2] ^= t
        s[3] = rotl(s[3], 45)
seeds = splitmix64(7)
s = [next(seeds) for _ in range(4)]
g = {'splitmix64': splitmix64(7), 'xorshift128+': xorshift128plus(s[:2]),
     'xoroshiro128+': xoroshiro128plus(s[:2]),
     'xoshiro256**': xoshiro256starstar(s)}['$1']
sys.stdout.buffer.write(struct.pack('<$2Q', *[next(g) for _ in range($2)]))"
}
