/*
 * Turns values into the text of JSON and CSV results. The free functions format one value each;
 * JsonFields and CsvRow append such text to one growing string and return themselves, so that
 * calls chain. Their Raw puts in the separators and takes its text as given, so escaping must come
 * before it.
 */
#include "report/Writer.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

#include "text/Utf8.h"

namespace Writer {

std::string Decimal(std::uint64_t magnitude, bool negative) {
  Line<24> line;
  if (negative) line.Add('-');
  return std::string(line.Number(magnitude).View());
}

std::string Exact(double x) {
  assert(std::isfinite(x));
  char s[32];
  std::to_chars_result r = std::to_chars(s, s + sizeof s, x);
  assert(r.ec == std::errc());
  return std::string(s, r.ptr);
}

std::string_view Boolean(bool b) { return b ? "true" : "false"; }

Line<24> DrawOf(std::uint64_t skip, std::uint64_t k) {
  Line<24> a, b;
  a.Number(skip);
  b.Number(k);
  char digits[24];
  std::size_t n = 0;
  unsigned carry = 0;
  // Runs on while a carry is left: 95 + 7 stores 2, then 0, then the carry's 1, and the loop below
  // reads them backwards as 102.
  for (std::size_t i = 0; i < a.Size() || i < b.Size() || carry != 0; ++i) {
    unsigned d = carry;
    if (i < a.Size()) d += static_cast<unsigned>(a.View()[a.Size() - 1 - i] - '0');
    if (i < b.Size()) d += static_cast<unsigned>(b.View()[b.Size() - 1 - i] - '0');
    digits[n++] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  Line<24> sum;
  while (n > 0) sum.Add(digits[--n]);
  return sum;
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  while (!s.empty()) {
    char c = s[0];
    std::size_t n = Utf8::SequenceLength(s);
    if (n == 0) {
      out += "\\ufffd";
      // Only the one bad byte is consumed, and decoding starts afresh at the next.
      n = 1;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += Line<8>().Add("\\u").Hex(static_cast<unsigned char>(c), 4, '0').View();
    } else {
      out.append(s.substr(0, n));
    }
    s.remove_prefix(n);
  }
  return out + '"';
}

std::string CsvField(std::string_view s) {
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != s.npos;
  if (!formula && s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

JsonFields& JsonFields::Raw(std::string_view name, std::string_view json) {
  if (!text_.empty()) text_ += ", ";
  text_.append("\"").append(name).append("\": ").append(json);
  return *this;
}

JsonFields& JsonFields::Counted(std::string_view name, std::string_view decimal) {
  // For name n and decimal 5 the two calls add "n": 5, "nExact": "5".
  Raw(name, decimal);
  std::string exact(name);
  std::string quoted = "\"";
  quoted.append(decimal).append("\"");
  return Raw(exact.append("Exact"), quoted);
}

CsvRow& CsvRow::Raw(std::string_view cell) {
  // A flag rather than a test for empty text, as a first cell may be empty and still needs the
  // comma after it.
  if (!first_) text_ += ',';
  first_ = false;
  text_.append(cell);
  return *this;
}

}  // namespace Writer
