// Expected output of the built program, written out from its published
// results.
#pragma once

#include <cstdio>
#include <string>

#include "config/Version.h"

namespace Expected {

// What a run prints before its table; a test of a run without options joins this with
// kDefaultTable to get the whole screen. Lines end in CR LF on every system.
inline const std::string kSelfTests = "ExceptionTest: 1\r\nRandLibTest: all equal, 33554432\r\n";
// The headings count, width and expected end at columns 12, 18 and 29, where the fields of Row end
// too.
inline const std::string kHeader = "class  count width   expected    error\r\n";

// One row of the class table, with the expected count and the error as
// they are printed.
inline std::string Row(unsigned i, unsigned count, unsigned width, const char* expected,
                       const char* error) {
  // A row of the table below takes 43 bytes: 40 columns, the line break and the final NUL.
  // snprintf would cut a longer one short.
  char line[96];
  std::snprintf(line, sizeof line, "%3u %8u %5u %10s %10s\r\n", i, count, width, expected, error);
  return line;
}

// 33554432 probes over 65536 values give 512 for each value. Seventeen classes of 3855 values
// cover 65535 of them, so class 17 holds the one left over. A full class expects 3855 * 512 =
// 1973760, and the error is relative: (506 - 512) / 512 = -0.011719 in the last row. The counts
// add up to 33554432.
inline const std::string kDefaultTable = kHeader + Row(0, 1974958, 3855, "1973760.0", "0.000607") +
                                         Row(1, 1973927, 3855, "1973760.0", "0.000085") +
                                         Row(2, 1971604, 3855, "1973760.0", "-0.001092") +
                                         Row(3, 1973097, 3855, "1973760.0", "-0.000336") +
                                         Row(4, 1974447, 3855, "1973760.0", "0.000348") +
                                         Row(5, 1974804, 3855, "1973760.0", "0.000529") +
                                         Row(6, 1973687, 3855, "1973760.0", "-0.000037") +
                                         Row(7, 1974596, 3855, "1973760.0", "0.000424") +
                                         Row(8, 1974541, 3855, "1973760.0", "0.000396") +
                                         Row(9, 1973133, 3855, "1973760.0", "-0.000318") +
                                         Row(10, 1973308, 3855, "1973760.0", "-0.000229") +
                                         Row(11, 1971732, 3855, "1973760.0", "-0.001027") +
                                         Row(12, 1974194, 3855, "1973760.0", "0.000220") +
                                         Row(13, 1973933, 3855, "1973760.0", "0.000088") +
                                         Row(14, 1976894, 3855, "1973760.0", "0.001588") +
                                         Row(15, 1972652, 3855, "1973760.0", "-0.000561") +
                                         Row(16, 1972419, 3855, "1973760.0", "-0.000679") +
                                         Row(17, 506, 1, "512.0", "-0.011719");

inline const std::string kHelp = "(* " + std::string(Version::kLine) +
                                 ": Random Number Generator Test Bed. *)\r\n"
                                 "syntax = 'dicer' { option } dbfile .\r\n"
                                 "option = '-h'      (* show this info and exit *)\r\n"
                                 "       | '-d'      (* show debug messages *)\r\n"
                                 "       | '-n'      (* set probe count *)\r\n"
                                 "       | '-r'      (* set value range *)\r\n"
                                 "       | '-c'      (* set class count *)\r\n"
                                 "       | '-v'      (* be verbose *) .\r\n";

// This fits messages short enough to keep their second line whole. One cut at 128 characters, such
// as that for a word of 73, loses the final period or more, so its test spells it out.
inline std::string Error(const std::string& first) {
  return first + "\r\nTry 'dicer -h' for help.\r\n";
}

}  // namespace Expected
