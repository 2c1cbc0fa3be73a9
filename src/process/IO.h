// Console output. Each thread's line goes out in one write at its line end
// (CR LF), so no complete line is lost when the process ends and lines of
// two threads never interleave.
#pragma once

#include <cstdint>

#include "process/Types.h"

namespace IO {

void Init();

// From now on only the calling thread's lines reach the console, each
// dropped when its stream takes no byte for a moment; the lines of every
// other thread are dropped. The exit sequence takes the console so when it
// begins, so that a run stopped from another thread prints nothing after
// its stop and its end never waits on a reader that does not read.
void Reserve();

// Whether another thread has taken the console: the calling thread's lines,
// and so the report of an error it raises, no longer reach it.
bool TakenElsewhere();

// The error of the first line that standard output did not take, or 0. A
// reader that has gone away is no error: its lines are dropped.
int LostOutput();

void WrStr(Types::Text s);
void WrChar(char c);
void WrLn();
// Decimal (or upper-case hexadecimal) numbers right-aligned in w columns;
// a wider number is written in full, and no width is too wide.
void WrCard(std::uint32_t x, std::uint32_t w);
void WrLngCard(std::uint32_t x, std::uint32_t w);
void WrLngHex(std::uint32_t x, std::uint32_t w);
// Fixed-point with exactly p decimals, rounded to nearest from the exact
// binary value (exact ties to even), "-" when x < 0, right-aligned in w.
void WrFixLngReal(double x, std::uint32_t p, std::uint32_t w);

// Standard error, for fatal messages.
void ErrStr(Types::Text s);
void ErrLn();

}  // namespace IO
