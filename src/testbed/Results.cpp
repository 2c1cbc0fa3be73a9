/*
 * Turns a table of classes or the outcome of a verification into a JSON or CSV document and hands
 * it to the console's results output, piece by piece and in order. The JSON text is put together
 * by hand: OpenDocument leaves the root object open after a comma, so its caller must add a
 * further member and the closing brace. The CSV text carries neither the self-tests nor the
 * configuration, and its cells must keep step with the header written before them.
 */
#include "testbed/Results.h"

#include <string>
#include <string_view>

#include "process/Console.h"
#include "text/Line.h"

namespace Results {
namespace {

// A number as the text writes it.
std::string Fixed(double x, std::uint32_t decimals) {
  // The string copies the characters while the temporary Line that the view looks into still
  // lives.
  return std::string(Line<64>().Fixed(x, decimals).View());
}
std::string Whole(std::uint64_t x) { return std::string(Line<32>().Number(x).View()); }

// A string in JSON: quotes, backslashes and control characters escaped;
// other bytes as they are.
std::string Json(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += Line<8>().Add("\\u").Hex(static_cast<unsigned char>(c), 4, '0').View();
    } else {
      out += c;
    }
  }
  return out + '"';
}

// A field in CSV: quoted, with quotes doubled, where it holds a comma, a
// quote or a line end.
std::string Csv(std::string_view s) {
  // A field with none of these stays bare; a"b,c becomes "a""b,c".
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

const char* Boolean(bool b) { return b ? "true" : "false"; }

void Put(const std::string& s) { Console::WriteResults(s); }

// The document's opening: the self-tests and the effective configuration.
void OpenDocument(const Options& o, const SelfTests& s) {
  std::string d = "{\r\n  \"selfTests\": {\"exceptionTest\": " + Whole(s.exceptionTest) +
                  ", \"randLibTest\": {\"equal\": true, \"draws\": " + Whole(s.draws) + "}},\r\n";
  d += "  \"configuration\": {\"mode\": \"" + std::string(NameOf(o.mode)) + "\"";
  // Without a number of probes given, a mode other than the check has no fixed count to report,
  // and "probes" is null.
  bool allWords = o.mode != Mode::Check && !o.probesGiven;
  d += ", \"probes\": " + (allWords ? std::string("null") : Whole(o.probes));
  if (o.mode == Mode::Check || o.mode == Mode::Input) {
    d += ", \"range\": " + Whole(o.range) + ", \"classes\": " + Whole(o.classes);
    d += std::string(", \"chiSquare\": ") + Boolean(o.chiSquare);
  }
  if (o.mode != Mode::Input) {
    // A seed that is not set is null, which keeps it apart from a seed of 0.
    d += ", \"seed\": " + (o.seed ? Whole(*o.seed) : std::string("null"));
    d += ", \"skip\": " + Whole(o.skip);
  }
  if (o.mode != Mode::Check) {
    d += ", \"words\": \"" + std::string(NameOf(o.words)) + "\", \"file\": " + Json(o.file);
  }
  d += ", \"debug\": " + std::string(Boolean(o.debug)) + "},\r\n";
  Put(d);
}

void JsonTable(const Options& o, const SelfTests& s, const Table& t) {
  OpenDocument(o, s);
  Put("  \"classes\": [\r\n");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row& r = t.rows[i];
    // The comma depends on a row following: of two rows, the first ends in "}," and the second in
    // "}", since JSON allows no comma before the closing bracket.
    Put("    {\"class\": " + Whole(i) + ", \"count\": " + Whole(r.count) +
        ", \"width\": " + Whole(r.width) + ", \"expected\": " + Fixed(r.expected, 1) +
        ", \"error\": " + Fixed(r.error, 6) + (i + 1 < t.rows.size() ? "},\r\n" : "}\r\n"));
  }
  std::string end = "  ]";
  // A verdict not asked for leaves the key out; one asked for but not there is null, so a reader
  // can tell the two apart.
  if (t.verdictAsked) {
    end += ",\r\n  \"verdict\": ";
    if (t.verdict) {
      const Verdict& v = *t.verdict;
      end += "{\"chiSquare\": " + Fixed(v.statistic, 3) +
             ", \"degreesOfFreedom\": " + Whole(v.degrees) + ", \"pValue\": " + Fixed(v.p, 6) +
             ", \"approximate\": " + Boolean(v.approximate) + "}";
    } else {
      end += "null";
    }
  }
  if (o.mode == Mode::Input) {
    end += ",\r\n  \"input\": {\"file\": " + Json(o.file) + ", \"words\": " + Whole(t.inputWords) +
           "}";
  }
  Put(end + "\r\n}\r\n");
}

// One row a class; the verdict and the input as further columns, the same
// on every row, so that one read of the file gives all.
void CsvTable(const Options& o, const Table& t) {
  std::string header = "class,count,width,expected,error";
  std::string tail;
  if (t.verdictAsked) {
    header += ",chi_square,degrees_of_freedom,p_value,approximate";
    if (t.verdict) {
      const Verdict& v = *t.verdict;
      tail.append(",").append(Fixed(v.statistic, 3)).append(",").append(Whole(v.degrees));
      tail.append(",").append(Fixed(v.p, 6)).append(",").append(Boolean(v.approximate));
    } else {
      // Four empty cells, one for each verdict column that the header has just gained.
      tail += ",,,,";
    }
  }
  if (o.mode == Mode::Input) {
    header += ",file,words";
    // The file and its words come after the verdict's cells, in the order in which the header
    // grew.
    tail.append(",").append(Csv(o.file)).append(",").append(Whole(t.inputWords));
  }
  Put(header + "\r\n");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const Row& r = t.rows[i];
    Put(Whole(i) + "," + Whole(r.count) + "," + Whole(r.width) + "," + Fixed(r.expected, 1) + "," +
        Fixed(r.error, 6) + tail + "\r\n");
  }
}

}  // namespace

void WriteTable(const Options& o, const SelfTests& s, const Table& t) {
  if (o.format == ResultFormat::Json) {
    JsonTable(o, s, t);
  } else {
    CsvTable(o, t);
  }
}

void WriteVerification(const Options& o, const SelfTests& s, const RawWords::Verification& v) {
  const char* outcome = v.equal ? "all equal" : "not equal";
  if (o.format == ResultFormat::Csv) {
    std::string row = std::string(outcome) + "," + Whole(v.words) + ",";
    if (!v.equal) {
      row += Whole(v.word) + "," + std::string(RawWords::DrawOf(o.skip, v.word).View()) + "," +
             Whole(v.expected) + "," + Whole(v.read);
    } else {
      // With the comma already after the words, these three leave four empty cells, so the row
      // keeps its six columns.
      row += ",,,";
    }
    Put("outcome,words,word,draw,expected,read\r\n" + row + "\r\n");
    return;
  }
  OpenDocument(o, s);
  std::string d = "  \"verify\": {\"outcome\": \"" + std::string(outcome) +
                  "\", \"words\": " + Whole(v.words) + ", \"firstDifference\": ";
  if (v.equal) {
    d += "null";
  } else {
    // DrawOf's decimal text goes in without quotes, which makes the draw a JSON number like the
    // word beside it.
    d += "{\"word\": " + Whole(v.word) +
         ", \"draw\": " + std::string(RawWords::DrawOf(o.skip, v.word).View()) +
         ", \"expected\": " + Whole(v.expected) + ", \"read\": " + Whole(v.read) + "}";
  }
  // The first brace closes "verify", the second the root object; a difference has closed its own
  // object above.
  Put(d + "}\r\n}\r\n");
}

}  // namespace Results
