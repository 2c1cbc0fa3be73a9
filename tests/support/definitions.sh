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
