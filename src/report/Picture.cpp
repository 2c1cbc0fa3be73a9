#include "report/Picture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>

#include "config/Version.h"
#include "generators/LaggedFibonacci.h"
#include "numeric/Elementary.h"
#include "process/Console.h"
#include "report/Writer.h"
#include "text/Line.h"
#include "text/Utf8.h"

namespace Picture {
namespace {

// The frame, in whole pixels, so that every edge falls on a pixel's edge
// and nothing is blurred: the room above the plot for the title, left of
// it for the errors' ticks, below it for the classes' ticks and the
// legend.
constexpr int kLeft = 96, kRight = 32, kTop = 88, kBottom = 80;
constexpr int kPlotHeight = 360;
// A class takes the room of about 720 pixels shared, at least the 3 that a
// bar and a gap need, at most 80 for few classes; the picture is at least
// wide enough for its title.
constexpr int kPlotWidth = 720, kNarrowest = 3, kWidest = 80, kLeastWidth = 800;
// Short of this height a browser may show nothing of a picture.
constexpr int kLeastHeight = 160;
// A tick's label takes about this many pixels.
constexpr int kTickLabel = 36;

constexpr char kBand[] = "#d9d9d9";
constexpr char kWithin[] = "#4e79a7";
constexpr char kBeyond[] = "#e15759";
constexpr char kAxis[] = "#000000";
constexpr char kGrid[] = "#f0f0f0";

using Writer::Whole;

// Whether the sequence of n bytes is U+FFFE or U+FFFF, the two characters
// of the Basic Multilingual Plane that XML 1.0 forbids besides the
// controls and the surrogates (which are no valid UTF-8).
bool NoXmlCharacter(std::string_view s, std::size_t n) {
  return n == 3 && (s.starts_with("\xEF\xBF\xBE") || s.starts_with("\xEF\xBF\xBF"));
}

// A text from outside (a file's name) as XML character data: the markup's
// characters escaped, and each byte that is no part of valid UTF-8, a
// control character, or a character XML forbids, replaced by U+FFFD, so
// that the document stays well formed whatever the name holds.
std::string Escaped(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    std::size_t n = Utf8::SequenceLength(s);
    char c = s[0];
    if (n == 0 || static_cast<unsigned char>(c) < 0x20 || c == 0x7F || NoXmlCharacter(s, n)) {
      out += "\xEF\xBF\xBD";
      n = std::max<std::size_t>(n, 1);
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out.append(s.substr(0, n));
    }
    s.remove_prefix(n);
  }
  return out;
}

// A document built element by element, one to a line.
class Svg {
 public:
  Svg(int width, int height) {
    d_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    d_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Whole(width) +
          "\" height=\"" + Whole(height) + "\" viewBox=\"0 0 " + Whole(width) + " " +
          Whole(height) + "\" font-family=\"sans-serif\" shape-rendering=\"crispEdges\">\r\n";
    Box(0, 0, width, height, "#ffffff");
  }

  void Box(int x, int y, int width, int height, std::string_view fill) {
    if (width <= 0 || height <= 0) return;
    d_ += "<rect x=\"" + Whole(x) + "\" y=\"" + Whole(y) + "\" width=\"" + Whole(width) +
          "\" height=\"" + Whole(height) + "\" fill=\"" + std::string(fill) + "\"/>\r\n";
  }

  // Text already escaped, at x, y on its baseline; anchor start, middle or
  // end; a turn of -90 degrees about its anchor where turned.
  void Text(int x, int y, int size, std::string_view anchor, std::string_view text,
            std::string_view fill = "#000000", bool bold = false, bool turned = false) {
    d_ += "<text x=\"" + Whole(x) + "\" y=\"" + Whole(y) + "\" font-size=\"" + Whole(size) +
          "\" text-anchor=\"" + std::string(anchor) + "\" fill=\"" + std::string(fill) + "\"";
    if (bold) d_ += " font-weight=\"bold\"";
    if (turned) d_ += " transform=\"rotate(-90 " + Whole(x) + " " + Whole(y) + ")\"";
    d_.append(">").append(text).append("</text>\r\n");
  }

  void Write() {
    d_ += "</svg>\r\n";
    Console::WriteResults(d_);
  }

 private:
  std::string d_;
};

// 10^n, exact up to 10^22 and correctly rounded for the powers below 1.
double PowerOfTen(int n) {
  double power = 1;
  for (int k = 0; k < std::abs(n); ++k) power *= 10;
  return n < 0 ? 1 / power : power;
}

// The step of an axis's ticks: 1, 2 or 5 times a power of ten, the least
// that is at least x (x > 0); a logarithm a unit off at a power of ten
// still gives it, through 10 times the power below.
double TickStep(double x) {
  double power = PowerOfTen(static_cast<int>(std::floor(Elementary::Log10(x))));
  for (double f : {1.0, 2.0, 5.0}) {
    if (f * power >= x) return f * power;
  }
  return 10 * power;
}

// Where chance puts a class's relative error, as the verdict judges it:
// about what uniform 16-bit words reduced by the range give (0 where the
// range divides 65536, else a step where the remainder ends), within two
// standard deviations of the count. The class holds each probe with the
// chance p = wordsExpected / probes, so the count is binomial, of standard
// deviation sqrt(probes p (1 - p)); both relative to the table's expected.
struct Band {
  double centre, half;
  double Low() const { return centre - half; }
  double High() const { return centre + half; }
  bool Holds(double error) const { return std::fabs(error - centre) <= half; }
};

Band BandOf(const Report::Row& r, std::uint64_t probes) {
  if (r.expected <= 0 || probes == 0) return {0, 0};
  double p = std::min(1.0, r.wordsExpected / static_cast<double>(probes));
  return {(r.wordsExpected - r.expected) / r.expected,
          2 * std::sqrt(r.wordsExpected * (1 - p)) / r.expected};
}

// The plot: where each class and each relative error goes. The errors'
// axis runs from -top to top, symmetric about 0, and holds every bar and
// every band.
struct Plot {
  int classes;
  int pitch;  // pixels a class takes
  double top;
  double step;  // of the errors' ticks
  int Width() const { return classes * pitch; }
  int X(int i) const { return kLeft + i * pitch; }
  // The pixel row of error v.
  int Y(double v) const {
    return kTop + static_cast<int>(std::lround(kPlotHeight / 2.0 * (1 - v / top)));
  }
};

Plot PlotOf(const Report::Table& t) {
  int n = static_cast<int>(t.rows.size());
  double most = 0;
  for (const Report::Row& r : t.rows) {
    Band band = BandOf(r, t.probes);
    most = std::max({most, std::fabs(r.error), std::fabs(band.Low()), std::fabs(band.High())});
  }
  if (!(most > 0)) most = 1;  // no probes: every bar is 0
  double step = TickStep(most / 4);
  double top = std::ceil(most / step) * step;
  return {n, std::clamp(kPlotWidth / std::max(n, 1), kNarrowest, kWidest), top, step};
}

// The decimals a tick's label needs to tell it from the next.
std::uint32_t DecimalsOf(double step) {
  return static_cast<std::uint32_t>(std::clamp(-std::floor(Elementary::Log10(step)), 0.0, 12.0));
}

// Runs tick(k, y) for the errors' ticks, k steps from 0, at row y.
template <typename Tick>
void ForEachErrorTick(const Plot& p, Tick tick) {
  int ticks = static_cast<int>(std::lround(p.top / p.step));
  for (int k = -ticks; k <= ticks; ++k) tick(k, p.Y(k * p.step));
}

// The lines of the errors' ticks across the plot, under everything else.
void Grid(Svg& svg, const Plot& p) {
  ForEachErrorTick(p, [&](int, int y) { svg.Box(kLeft, y, p.Width(), 1, kGrid); });
}

void ErrorAxis(Svg& svg, const Plot& p) {
  ForEachErrorTick(p, [&](int k, int y) {
    svg.Box(kLeft - 5, y, 5, 1, kAxis);
    Line<48> label;
    if (k == 0) {
      label.Add('0');
    } else {
      label.Fixed(k * p.step, DecimalsOf(p.step));
    }
    svg.Text(kLeft - 8, y + 4, 11, "end", label.View());
  });
  svg.Box(kLeft - 1, kTop, 1, kPlotHeight + 1, kAxis);
  svg.Text(24, kTop + kPlotHeight / 2, 13, "middle", "relative error", "#000000", false, true);
}

// A tick every 1, 2 or 5 times a power of ten classes, as close as their
// labels allow, and on every class where each has room for its label.
void ClassAxis(Svg& svg, const Plot& p, std::string_view label) {
  int every = std::max(1, static_cast<int>(TickStep(static_cast<double>(kTickLabel) / p.pitch)));
  int y = kTop + kPlotHeight + 1;
  for (int i = 0; i < p.classes; i += every) {
    int x = p.X(i) + p.pitch / 2;
    svg.Box(x, y, 1, 5, kAxis);
    svg.Text(x, y + 18, 11, "middle", Whole(i));
  }
  svg.Text(kLeft + p.Width() / 2, y + 38, 13, "middle", label);
}

// Each class's band first, then its bar over it, then the line of 0 over
// both. A bar runs from the line of 0 to its error's row.
void Bars(Svg& svg, const Plot& p, const Report::Table& t) {
  const int zero = p.Y(0);
  const int gap = std::max(1, p.pitch / 5);
  for (int i = 0; i < p.classes; ++i) {
    Band band = BandOf(t.rows[i], t.probes);
    svg.Box(p.X(i), p.Y(band.High()), p.pitch, p.Y(band.Low()) - p.Y(band.High()) + 1, kBand);
  }
  for (int i = 0; i < p.classes; ++i) {
    const Report::Row& r = t.rows[i];
    int y = p.Y(r.error);
    const char* fill = BandOf(r, t.probes).Holds(r.error) ? kWithin : kBeyond;
    if (y < zero) {
      svg.Box(p.X(i) + gap / 2, y, p.pitch - gap, zero - y, fill);
    } else {
      svg.Box(p.X(i) + gap / 2, zero + 1, p.pitch - gap, y - zero, fill);
    }
  }
  svg.Box(kLeft, zero, p.Width(), 1, kAxis);
}

std::string Range(const Options& o) { return "0 to " + Whole(o.range - 1); }

// What the probes are: the generator's draws, or the words of a file.
std::string Subject(const Options& o, const Report::Table& t, std::string_view firstDraw) {
  if (o.mode == Mode::Input) {
    return "the " + Whole(static_cast<std::int64_t>(t.probes)) + " words of '" + Escaped(o.file) +
           "' (" + std::string(Words::NameOf(o.words)) + ") in " + Range(o);
  }
  std::string seed = Whole(o.seed ? *o.seed : LaggedFibonacci::kRunSeed);
  return Whole(o.probes) + " draws in " + Range(o) + " of the generator seeded with " + seed +
         ", from draw " + std::string(firstDraw);
}

std::string ClassesOf(const Options& o, const Report::Table& t) {
  std::string s = Whole(static_cast<std::int64_t>(t.rows.size())) + " classes";
  if (t.rows.size() != o.classes) s += " (" + Whole(o.classes) + " asked for)";
  return s;
}

// Every class has the first one's width but the last, which takes what
// remains of the range.
std::string WidthsOf(const Report::Table& t) {
  std::uint32_t width = t.rows.front().width, last = t.rows.back().width;
  std::string s = "class, each of width " + Whole(width);
  if (last != width) {
    s += " but class " + Whole(static_cast<std::int64_t>(t.rows.size() - 1)) + ", of width " +
         Whole(last);
  }
  return s;
}

}  // namespace

void WriteTable(const Options& o, const Report::Table& t, std::string_view firstDraw,
                std::string_view verdict) {
  assert(!t.rows.empty() && "a layout has a class at least");
  const Plot p = PlotOf(t);
  const int width = std::max(kLeastWidth, kLeft + p.Width() + kRight);
  Svg svg(width, kTop + kPlotHeight + kBottom);
  svg.Text(kLeft, 26, 16, "start", Escaped(Version::kLine) + ": " + ClassesOf(o, t), "#000000",
           true);
  svg.Text(kLeft, 46, 13, "start", Subject(o, t, firstDraw));
  if (o.chiSquare) svg.Text(kLeft, 66, 13, "start", Escaped(verdict));
  Grid(svg, p);
  Bars(svg, p, t);
  ErrorAxis(svg, p);
  ClassAxis(svg, p, WidthsOf(t));
  std::string legend =
      "bars: (count \xE2\x88\x92 expected) / expected, red beyond the band; grey band: "
      "\xC2\xB1"
      "2 standard deviations of a binomial count";
  if (65536 % o.range != 0) {
    legend += " about what the verdict expects of uniform 16-bit words mod " + Whole(o.range);
  }
  svg.Text(kLeft, kTop + kPlotHeight + 64, 12, "start", legend, "#444444");
  svg.Write();
}

void WriteVerification(const Options& o, bool equal, std::string_view line) {
  Svg svg(kLeastWidth, kLeastHeight);
  svg.Text(24, 30, 16, "start",
           Escaped(Version::kLine) + ": the words of '" + Escaped(o.file) + "' (" +
               std::string(Words::NameOf(o.words)) + ")",
           "#000000", true);
  svg.Text(24, 80, 20, "start", Escaped(line), equal ? "#2e7d32" : "#c62828", true);
  svg.Write();
}

}  // namespace Picture
