#include "identify/Published.h"

#include <cstddef>
#include <cstdint>

namespace Published {
namespace {

// Each rule as its source gives it, checked against the words of the
// generator that it names (the tests make most of them at test time):
//
//   minstd           Park and Miller, "Random number generators: good ones
//                    are hard to find", CACM 31 (1988); the revised
//                    multiplier in their reply, CACM 36 (1993); C++
//                    [rand.predef] minstd_rand0 and minstd_rand
//   Fishman-Moore    Fishman and Moore, SIAM J. Sci. Stat. Comput. 7 (1986)
//   L'Ecuyer 1988    L'Ecuyer, CACM 31 (1988), the first of its pair
//   RANDU            IBM System/360 Scientific Subroutine Package (1968)
//   rand() TYPE_0    ISO C's example rand(); glibc's random() of an 8-byte
//                    state (initstate), whose words are the whole state
//   VAX, transputer, Waterman, Borosh-Niederreiter, SLATEC: as GSL and
//                    dieharder document them (vax, transputer, waterman14,
//                    borosh13, slatec)
//   drand48          POSIX drand48(), the whole 48-bit state; lrand48()
//                    its bits 47 to 17, mrand48() 47 to 16; Java's
//                    java.util.Random has the same multiplier and
//                    increment, nextInt() bits 47 to 16
//   ranf             CRAY's ranf, as GSL documents it: bits 47 to 16
//   Wichmann-Hill    Wichmann and Hill, Applied Statistics 31 (1982), AS 183;
//                    Zeisel, Applied Statistics 35 (1986): the sum of its
//                    three fractions is one generator modulo 30269 * 30307
//                    * 30323 = 27817185604309, its words that sum times the
//                    modulus
//   MMIX             Knuth, MMIXware (1999); PCG's default multiplier and
//                    increment (O'Neill 2014) are the same, its output a
//                    permutation rather than the top bits
//   MWC              Marsaglia, "Xorshift RNGs" and KISS (2003): a = 698769069
//                    in base 2^32; CMWC4096, "Seeds for random number
//                    generators", CACM 46 (2003): a = 18782, r = 4096, base
//                    2^32 - 1; the pair of 1999 (sci.stat.math): 36969 and
//                    18000 in base 2^16, the word's high and low halves
//   knuthran2        Knuth, TAOCP vol. 2, 3rd ed., 3.2.2, a1 = 271828183,
//                    a2 = -314159269 modulo 2^31 - 1
//   L'Ecuyer-Blouin-Couture  ACM TOMACS 3 (1993), a1 = 107374182,
//                    a5 = 104480 modulo 2^31 - 1
//   random() TYPE_3  glibc random(), r[i] = r[i-3] + r[i-31], the output
//                    r >> 1 (so one off, loosely, in 31 bits)
//   ranlux           Luescher (1994), the subtract-with-borrow of James;
//                    C++ ranlux24_base and ranlux48_base
//   ran_array        Knuth, TAOCP vol. 2, 3rd ed., 3.6: x[j] = x[j-100] -
//                    x[j-37] modulo 2^30 (GSL knuthran)
//   ran3             Knuth's subtractive generator (TAOCP 3.6, Numerical
//                    Recipes' ran3) modulo 10^9
//   r250             Kirkpatrick and Stoll, J. Comput. Phys. 40 (1981)
//   uni, uni32       Marsaglia and Tsay's subtractive generator, as GSL's
//                    uni and uni32 give it modulo 2^15 - 1 and 2^31 - 1
//   Go               Go's math/rand (Go 1), the additive generator of lags
//                    273 and 607 modulo 2^64; Int63 its low 63 bits
//   dicer            this program's own generator
constexpr Generator kPublished[] = {
    {"lcg,16807,0,mod2^31-1", "minstd, Park and Miller; C++'s minstd_rand0"},
    {"lcg,48271,0,mod2^31-1", "minstd revised, Park, Miller and Stockmeyer; C++'s minstd_rand"},
    {"lcg,62089911,0,mod2^31-1", "Fishman and Moore's multiplier"},
    {"lcg,40692,0,mod2147483399", "L'Ecuyer's multiplier of 1988"},
    {"lcg,65539,0,mod2^31", "RANDU"},
    {"lcg,1103515245,12345,mod2^31", "the C library's rand() of an 8-byte state, ISO C's example"},
    {"lcg,69069,1,mod2^32", "VAX MTH$RANDOM"},
    {"lcg,1664525,0,mod2^32", "the transputer's generator"},
    {"lcg,1566083941,0,mod2^32", "Waterman's multiplier"},
    {"lcg,1812433253,0,mod2^32", "Borosh and Niederreiter's multiplier"},
    {"lcg,3146757,1731,mod2^22", "SLATEC's generator"},
    {"lcg,25214903917,11,mod2^48", "the drand48 family's whole state, as Java's java.util.Random"},
    {"lcg,25214903917,11,mod2^48,shift17", "lrand48"},
    {"lcg,25214903917,11,mod2^48,shift16", "mrand48, and Java's java.util.Random nextInt()"},
    {"lcg,44485709377909,0,mod2^48,shift16", "CRAY ranf"},
    {"lcg,16555425264690,0,mod27817185604309",
     "Wichmann and Hill's generator as its one congruential generator, after Zeisel"},
    {"lcg,6364136223846793005,1442695040888963407,mod2^64,shift32",
     "Knuth's MMIX, its top 32 bits; the PCG family's multiplier and increment"},
    {"lcg,6364136223846793005,1442695040888963407,mod2^64", "Knuth's MMIX"},
    {"mwc,698769069,1,base2^32", "Marsaglia's multiply-with-carry of KISS"},
    {"cmwc,18782,4096,base2^32-1", "Marsaglia's complementary multiply-with-carry CMWC4096"},
    {"mwc,36969,1,base2^16+mwc,18000,1,base2^16",
     "Marsaglia's pair of multiply-with-carry of 1999"},
    {"mwc,36969,1,base2^16", "Marsaglia's multiply-with-carry of 1999, its high half"},
    {"mwc,18000,1,base2^16", "Marsaglia's multiply-with-carry of 1999, its low half"},
    {"mrg,271828183,1833324378,mod2^31-1", "Knuth's second-order generator, knuthran2"},
    {"mrg,107374182,0,0,0,104480,mod2^31-1", "L'Ecuyer, Blouin and Couture"},
    {"add,3,31,31,loose", "the C library's random(), glibc's TYPE_3"},
    {"sub,10,24,24,carry", "ranlux's subtract-with-borrow, C++'s ranlux24_base"},
    {"sub,5,12,48,carry", "C++'s ranlux48_base"},
    {"rsub,37,100,30", "Knuth's ran_array, knuthran"},
    {"rsub,24,55,mod1000000000", "Knuth's subtractive generator, ran3"},
    {"xor,147,250,32", "r250, Kirkpatrick and Stoll"},
    {"sub,5,17,mod2^15-1", "uni, Marsaglia and Tsay"},
    {"sub,5,17,mod2^31-1", "uni32, Marsaglia and Tsay"},
    {"add,273,607,64", "Go's math/rand"},
    {"add,273,607,63", "Go's math/rand, Int63"},
    {"add,24,55,16", "dicer's own generator"},
    {"xor,471,1586,6988,9689,32", "gfsr4, Ziff"},
    {"splitmix64:lcg,1,11400714819323198485,mod2^64",
     "splitmix64, Java's SplittableRandom, its default gamma"},
};

// The rules too long to write here, by the length of their text as
// --rule writes it and its 64-bit FNV-1a hash, which tell it from any
// other in practice: each made from the generator's words on this machine
// and checked against them by the tests.
//
//   MT19937          Matsumoto and Nishimura (1998): C++'s mt19937,
//                    Python's random; 134 lags, degree 19937
//   MT19937-64       Nishimura (2000): C++'s mt19937_64; 284 lags, degree 19937
//   TT800            Matsumoto and Kurita (1994), as dieharder gives it
//   taus, taus113    L'Ecuyer (1996, 1999), as dieharder gives them (taus2
//                    has taus's recurrence)
//   xorshift128+     Vigna (2017), shifts 23, 18 and 5: bits 0 and 1 of
//                    the sum of its two state words, linear (orders 128
//                    and 128 + C(128, 2) = 8256); the others are not
//   xoroshiro128+    Blackman and Vigna (2018), rotations 24, 16 and 37:
//                    the same of its sum
//   xoshiro256**     Blackman and Vigna (2018): the state word s1 its
//                    output function scrambles, of degree 256
struct Fingerprint {
  std::size_t length;
  std::uint64_t hash;
  std::string_view name;
};

constexpr Fingerprint kFingerprinted[] = {
    {702, 0xa3256dbc522c0ab4, "the Mersenne Twister, MT19937"},
    {1512, 0x48d2a63d90deb5a9, "the Mersenne Twister, MT19937-64"},
    {374, 0x5ab129b382a90379, "TT800, Matsumoto and Kurita"},
    {191, 0xbcf5f4769856be2e, "taus113, L'Ecuyer"},
    {154, 0x2dec64039a457c77, "taus88, L'Ecuyer; dieharder's taus and taus2"},
    {19800, 0x2ee8f72ef2031dc5, "xorshift128+, Vigna, its two linear bits"},
    {19967, 0xd8a3dda083526282, "xoroshiro128+, Blackman and Vigna, its two linear bits"},
    {426, 0x233419396ba92743, "xoshiro256**, Blackman and Vigna"},
};

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3;
  return h;
}

}  // namespace

std::span<const Generator> All() { return kPublished; }

std::optional<std::string_view> NameOf(std::string_view rule) {
  for (const Generator& g : kPublished) {
    if (g.rule == rule) return g.name;
  }
  const std::uint64_t hash = HashOf(rule);
  for (const Fingerprint& f : kFingerprinted) {
    if (f.length == rule.size() && f.hash == hash) return f.name;
  }
  return std::nullopt;
}

}  // namespace Published
