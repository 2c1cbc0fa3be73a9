// Logarithms and exponentials that give the same bits on every machine.
// The C libraries' own differ in their last bits from system to system
// (glibc's and Windows' logarithms were seen a unit apart), so a result
// printed in full, such as a p-value's logarithm in JSON, would differ
// too. These use nothing but the operations IEEE 754 rounds exactly
// (addition, multiplication, division, and the exact scaling by powers of
// two), in a fixed order; the build does not fuse them (-ffp-contract=off).
// They are accurate to a unit or two in the last place.
#pragma once

#include <cstdint>

namespace Elementary {

// ln 10, as Log(10) gives it.
constexpr double kLn10 = 2.302585092994045684017991454684364208;

// The natural logarithm of a positive finite x.
double Log(double x);
// e^x; 0 below about -745 and infinity above about 709.8.
double Exp(double x);
// The base-10 logarithm of a positive finite x.
double Log10(double x);
// The logarithm of the gamma function at a = k / 2 for k >= 1.
double LogGammaOfHalf(std::uint32_t k);
// ln(y^a e^-y / Gamma(a)), a = k / 2, y > 0: the factor that the
// expansions of the incomplete gamma function share, whose three terms
// nearly cancel; they are carried in twice a double's precision, so that
// the result is good to its last bits.
double LogPowerOverGamma(std::uint32_t k, double y);

}  // namespace Elementary
