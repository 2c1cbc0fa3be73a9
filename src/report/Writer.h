// The small writer that every result for programs goes through: numbers
// exactly, strings escaped for JSON and for CSV, and a JSON object's or a
// CSV row's fields joined as the documents join them.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Line.h"

namespace Writer {

// A whole number in decimal, of any sign: its magnitude, after a '-'
// where it is negative.
std::string Decimal(std::uint64_t magnitude, bool negative);
template <std::integral T>
std::string Whole(T x) {
  const bool negative = x < 0;
  return Decimal(
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x),
      negative);
}

// A double exactly: the shortest text that reads back as the same value.
std::string Exact(double x);

std::string_view Boolean(bool b);

// The sum skip + k in decimal, digit by digit from the right, as it may
// pass 2^64 - 1: the draw of the whole sequence that word k of a stream
// after skip draws is.
Line<24> DrawOf(std::uint64_t skip, std::uint64_t k);

// A string in JSON: quotes, backslashes and control characters escaped,
// and each byte that is no part of valid UTF-8 (a file name's bytes in
// another encoding) replaced by U+FFFD, so that the document is always
// valid UTF-8.
std::string JsonString(std::string_view s);

// A field in CSV: quoted, with quotes doubled, where it holds a comma, a
// quote or a line end, or where it begins as a spreadsheet's formula does
// (=, +, -, @, a tab or a CR), so that one that takes a quoted field as
// text does not run it.
std::string CsvField(std::string_view s);

// The fields of one JSON object, "name": value, joined by ", ".
class JsonFields {
 public:
  JsonFields& Raw(std::string_view name, std::string_view json);
  JsonFields& String(std::string_view name, std::string_view s) { return Raw(name, JsonString(s)); }
  JsonFields& Whole(std::string_view name, std::uint64_t x) { return Raw(name, Writer::Whole(x)); }
  JsonFields& Exact(std::string_view name, double x) { return Raw(name, Writer::Exact(x)); }
  JsonFields& Flag(std::string_view name, bool b) { return Raw(name, Boolean(b)); }
  // A count that may pass 2^53, which a reader such as jq keeps exactly
  // only as a string: the number, and the string beside it under name +
  // "Exact".
  JsonFields& Counted(std::string_view name, std::string_view decimal);

  const std::string& Fields() const { return text_; }
  std::string Object() const { return "{" + text_ + "}"; }

 private:
  std::string text_;
};

// The cells of one CSV row, joined by ",".
class CsvRow {
 public:
  CsvRow& Raw(std::string_view cell);
  CsvRow& Text(std::string_view s) { return Raw(CsvField(s)); }
  CsvRow& Whole(std::uint64_t x) { return Raw(Writer::Whole(x)); }
  CsvRow& Exact(double x) { return Raw(Writer::Exact(x)); }
  CsvRow& Flag(bool b) { return Raw(Boolean(b)); }

  const std::string& Cells() const { return text_; }

 private:
  std::string text_;
  bool first_ = true;
};

}  // namespace Writer
