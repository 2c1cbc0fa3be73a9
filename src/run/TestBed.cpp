#include "run/TestBed.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/ChiSquare.h"
#include "identify/Identify.h"
#include "logging/LogFile.h"
#include "process/Clock.h"
#include "process/ConsoleEvents.h"
#include "process/Exit.h"
#include "process/FinePeriod.h"
#include "process/Parallel.h"
#include "report/Report.h"
#include "run/StartUp.h"
#include "streams/FileParts.h"
#include "streams/RawWords.h"
#include "streams/WordInput.h"
#include "text/Line.h"
#include "vector/Vector.h"

namespace TestBed {
namespace {

constexpr std::uint32_t kDraws = 33554432;  // 2^25
// Values compared at a time, on the stack of each thread.
constexpr std::size_t kBlock = 4096;

// The wrap-around of tick arithmetic, FFFFFFFF + 2, which must give 1; its
// line keeps the name the program has always printed.
std::uint32_t TickWrapTest() {
  std::uint32_t sum = Clock::Later(0xFFFFFFFFu, 2);
  Report::WriteExceptionTest(sum);
  return sum;
}

// One chunk of the self-test: the reference's draws, block by block,
// against the generator under test, which compares as it generates, each
// from its own state at the chunk's first draw.
struct TestPart {
  Generators start, now;
  std::uint64_t mismatch;  // the first draw that differs, or kNone
};
constexpr std::uint64_t kNone = ~std::uint64_t{0};

void Compare(TestPart& p, Parallel::Chunk chunk) {
  std::uint16_t a[kBlock], b[kBlock];
  p.mismatch = kNone;
  for (std::uint64_t done = 0; done < chunk.count;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, chunk.count - done));
    Reference::Draws(p.now.reference, a, n);
    const LaggedFibonacci::State before = p.now.tested;
    if (!LaggedFibonacci::Matches(p.now.tested, a, n)) {
      // The block that differs is made again, to find its first draw.
      LaggedFibonacci::State again = before;
      LaggedFibonacci::Draws(again, b, n);
      std::size_t k = 0;
      while (a[k] == b[k]) ++k;
      p.mismatch = chunk.from + done + k;
      return;
    }
    done += n;
  }
}

// A refusal of the run's input (one that cannot be read whole) or of its
// output (raw words to a terminal) ends the run with the line that says
// why, on standard error and in the log as an error of the test bed.
[[noreturn]] void Refuse(std::string_view why) {
  LogFile::Write(Module::TestBed, LogFile::Level::Error, why);
  Exit::Fail(why);
}

// The end of each chunk must be the start of the next, which a jump made:
// where they disagree the jump is wrong, and the run ends
// ("step: the jump ahead of what disagrees with its draws").
void ConfirmSeam(bool agree, std::string_view step, std::string_view what) {
  if (agree) return;
  Line<96> message;
  Exit::Fail(message.Add(step)
                 .Add(": the jump ahead of ")
                 .Add(what)
                 .Add(" disagrees with its draws")
                 .View());
}

[[noreturn]] void NotEqual(std::uint64_t draw) {
  Report::WriteRandLibTest(false, draw);
  Exit::Stop();
}

std::uint32_t CompareGenerators(Generators& g) {
  auto parts = Parallel::InChunks<TestPart>(kDraws, [&g](TestPart& p, Parallel::Chunk chunk) {
    p.start = g;
    Reference::Skip(p.start.reference, chunk.from);
    LaggedFibonacci::Skip(p.start.tested, chunk.from);
    p.now = p.start;
    Compare(p, chunk);
  });
  for (std::uint32_t c = 0; c < parts.count; ++c) {
    const TestPart& p = parts.part[c];
    if (p.mismatch != kNone) NotEqual(p.mismatch + 1);
    if (c + 1 == parts.count) break;
    const Generators& next = parts.part[c + 1].start;
    ConfirmSeam(p.now.reference == next.reference, "RandLibTest", "the reference");
    ConfirmSeam(p.now.tested == next.tested, "RandLibTest", "the generator");
  }
  g = parts.part[parts.count - 1].now;
  Report::WriteRandLibTest(true, kDraws);
  return kDraws;
}

// Parameters that cannot be laid out end the run before a probe is drawn.
void Validate(const Options& o) {
  if (std::string_view refusal = Classes::Refusal(o.range, o.classes); !refusal.empty()) {
    Exit::Fail(refusal);
  }
}

struct SamplePart {
  LaggedFibonacci::State start, now;
  std::uint32_t probes[Classes::kMaxClasses];
};

void Sample(ClassTable& t, LaggedFibonacci::State& g, std::uint32_t probes) {
  const Classes::Layout& layout = t.layout;
  auto parts = Parallel::InChunks<SamplePart>(probes, [&](SamplePart& p, Parallel::Chunk chunk) {
    p.start = g;
    LaggedFibonacci::Skip(p.start, chunk.from);
    p.now = p.start;
    Classes::Tally(layout, p.now, chunk.count, p.probes);
  });
  for (std::uint32_t c = 0; c < parts.count; ++c) {
    const SamplePart& p = parts.part[c];
    for (std::uint32_t k = 0; k < Classes::kMaxClasses; ++k) t.probes[k] += p.probes[k];
    if (c + 1 < parts.count)
      ConfirmSeam(p.now == parts.part[c + 1].start, "Check", "the generator");
  }
  g = parts.part[parts.count - 1].now;
}

double Expected(const ClassTable& t, std::uint32_t i, std::uint32_t probes) {
  return (static_cast<double>(t.layout.widths[i]) / t.layout.range) * probes;
}

// The most probes a check counts.
constexpr std::uint64_t kMostProbes = 4294967295;

// The first words of a source, at most limit.
class Bounded : public Classes::WordSource {
 public:
  Bounded(Classes::WordSource& words, std::uint64_t limit) : words_(words), left_(limit) {}
  std::span<const std::uint16_t> Next(std::size_t max) override {
    if (left_ == 0) return {};
    auto words = words_.Next(static_cast<std::size_t>(std::min<std::uint64_t>(max, left_)));
    left_ -= words.size();
    return words;
  }

 private:
  Classes::WordSource& words_;
  std::uint64_t left_;
};

// The first `limit` words of the input tallied in parts on threads of
// their own; the words counted. Where a part refuses its words, the
// input is refused with the first such part's refusal.
std::uint64_t TallyInParts(ClassTable& t, WordInput& input, std::uint64_t limit,
                           const std::vector<FileParts::Range>& parts) {
  struct Part {
    std::uint32_t probes[Classes::kMaxClasses];
  };
  Parallel::Earliest earliest;
  std::vector<std::unique_ptr<WordInput>> inputs = FileParts::Inputs(input, parts, earliest);
  auto counted = Exit::NewArray<Part>(parts.size(), "the threads' parts");
  Parallel::Each(static_cast<std::uint32_t>(parts.size()), [&](std::uint32_t c) {
    WordInput& part = *inputs[c];
    Bounded first(part, limit - part.Words());
    Classes::Tally(t.layout, first, counted[c].probes);
  });
  for (std::size_t c = 0; c < parts.size(); ++c) {
    if (!inputs[c]->Refusal().empty()) {
      input.Refuse(inputs[c]->Refusal());
      return 0;
    }
    for (std::uint32_t k = 0; k < t.layout.classes; ++k) t.probes[k] += counted[c].probes[k];
  }
  return inputs.back()->Words();
}

// The check of a file's words: each word is a probe, reduced by the range
// as the generator's draws are; with -n only the first words, of which the
// input must hold as many. A regular file too long for a count is refused
// from its length, before it is read; a pipe once it has given too many.
std::uint32_t CountInput(ClassTable& t, const Options& o) {
  WordInput input("input", o.file, o.words);
  if (!input.Refusal().empty()) Refuse(input.Refusal());
  Line<512> line;
  line.Add("input: ").Add(input.Name()).Add(" holds ");
  auto tooMany = [&] { Refuse(line.Add("more than ").Number(kMostProbes).Add(" words").View()); };
  auto tooFew = [&](std::uint64_t words) {
    line.Number(words).Add(words == 1 ? " word" : " words").Add(", fewer than the ");
    line.Number(o.probes);
    Refuse(line.Add(" probes asked for").View());
  };
  if (std::optional<std::uint64_t> length = input.LengthInWords()) {
    if (!o.probesGiven && *length > kMostProbes) tooMany();
    if (o.probesGiven && *length < o.probes) tooFew(*length);
  }
  t.layout = Classes::LayOut(o.range, o.classes);
  const std::uint64_t limit = o.probesGiven ? o.probes : kMostProbes + 1;
  std::vector<FileParts::Range> parts = FileParts::Of(
      input, o.probesGiven ? std::optional(o.probes * Words::BytesOf(o.words)) : std::nullopt);
  std::uint64_t words = 0;
  if (parts.size() > 1) {
    words = TallyInParts(t, input, limit, parts);
  } else {
    Bounded first(input, limit);
    Classes::Tally(t.layout, first, t.probes);
    words = input.Words();
  }
  if (!input.Refusal().empty()) Refuse(input.Refusal());
  if (!o.probesGiven && words == 0) Refuse(line.Add("no word").View());
  if (words > kMostProbes) tooMany();
  if (o.probesGiven && words < o.probes) tooFew(words);
  return static_cast<std::uint32_t>(words);
}

// The identification of a file's words, each in 64 bits: at most -n of
// them (a million by default), at least the fewest it decides from, which
// -n must not ask for fewer than.
Identify::Identification IdentificationOf(const Options& o) {
  WordInput input("identify", o.file, o.words, Words::LargestOf(o.words));
  if (!input.Refusal().empty()) Refuse(input.Refusal());
  const std::uint64_t most = o.probesGiven ? o.probes : Identify::kDefaultWords;
  Line<512> line;
  if (most < Identify::kFewestWords) {
    line.Add("identify: -n ").Number(most).Add(" is fewer than the ");
    Refuse(line.Number(Identify::kFewestWords).Add(" words needed to decide").View());
  }
  Identify::Identification id = Identify::Of(
      [&input](std::uint64_t* into, std::size_t max) {
        auto widen = [&](auto words) {
          std::copy(words.begin(), words.end(), into);
          return words.size();
        };
        switch (Words::BitsOf(input.Format())) {
          case 16:
            return widen(input.NextOf<std::uint16_t>(max));
          case 32:
            return widen(input.NextOf<std::uint32_t>(max));
          default:
            return widen(input.NextOf<std::uint64_t>(max));
        }
      },
      most);
  if (!input.Refusal().empty()) Refuse(input.Refusal());
  if (id.words < Identify::kFewestWords) {
    line.Add("identify: ").Add(input.Name()).Add(" holds ").Number(id.words);
    line.Add(id.words == 1 ? " word" : " words").Add("; at least ");
    Refuse(line.Number(Identify::kFewestWords).Add(" are needed to decide").View());
  }
  return id;
}

// The identification, its lines also into the log.
void IdentifyWords(const Options& o, const Report::SelfTests& tests) {
  Identify::Identification id = IdentificationOf(o);
  for (const std::string& line : Report::IdentificationText(o, id)) {
    LogFile::Write(Module::TestBed, LogFile::Level::Message, line);
  }
  Report::WriteIdentification(o, tests, id);
}

// What the verdict expects in class i: the count of uniform 16-bit words,
// reduced by the range as the check reduces them. Of the 65536 words,
// 65536 div range give each value, and one more each value below 65536
// mod range; so where the range divides 65536 it is the table's
// expectation, and elsewhere the low values expect more. The table shows
// that bias; the verdict tests the words.
double WordsExpected(const ClassTable& t, std::uint32_t i, std::uint32_t probes) {
  const Classes::Layout& l = t.layout;
  const std::uint32_t more = 65536 % l.range;
  if (more == 0) return Expected(t, i, probes);
  const std::uint32_t from = i * l.width;
  const std::uint32_t end = from + l.widths[i];
  std::uint64_t words = std::uint64_t{l.widths[i]} * (65536 / l.range);
  if (from < more) words += std::min(end, more) - from;
  return static_cast<double>(words) / 65536 * probes;
}

Report::Row RowOf(const ClassTable& t, std::uint32_t i, std::uint32_t probes) {
  double z = Expected(t, i, probes);
  // With no probes every class expects 0 and holds 0: no error.
  double error = z == 0 ? 0.0 : (t.probes[i] - z) / z;
  return {t.probes[i], t.layout.widths[i], z, error, WordsExpected(t, i, probes)};
}

// The chi-square statistic of the table, its degrees of freedom and its
// p-value; none without probes.
std::optional<Report::Verdict> VerdictOf(const ClassTable& t, std::uint32_t probes) {
  if (probes == 0) return std::nullopt;
  double x = 0;
  bool sparse = false;
  for (std::uint32_t i = 0; i < t.layout.classes; ++i) {
    double z = WordsExpected(t, i, probes);
    double d = t.probes[i] - z;
    x += d * d / z;
    sparse = sparse || z < 5;
  }
  std::uint32_t k = t.layout.classes - 1;
  std::uint32_t reducedBy = 65536 % t.layout.range == 0 ? 0 : t.layout.range;
  return Report::Verdict{
      x, k, ChiSquare::UpperTail(x, k), ChiSquare::UpperTailLog10(x, k), sparse, reducedBy};
}

// Where the stream, the verification or the check starts: with --seed at
// the seed's first draw, else where the run's own sequence stands for it
// (continued); --skip passes over as many draws from there, by a jump.
LaggedFibonacci::State StartOf(const Options& o, const LaggedFibonacci::State& continued) {
  LaggedFibonacci::State g = o.seed ? LaggedFibonacci::Seeded(*o.seed) : continued;
  LaggedFibonacci::Skip(g, o.skip);
  return g;
}

}  // namespace

// The one start-up sequence. --help and --version are answered, and
// --emit keeps standard output for the words, before the log is opened;
// console events stop the run in order once the log is there to record
// it.
std::uint8_t Run() {
  Parsed parsed = StartUp::ReadEarly();
  if (StartUp::AnswerEarly(parsed)) return 0;
  FinePeriod::Hold();
  Clock::Start();
  LogFile::Open(parsed.options.logDirectory);
  ConsoleEvents::Watch();
  if (StartUp::Answer(parsed)) return 0;
  const Options& options = parsed.options;
  LogFile::Register(Module::TestBed, "dicer");
  Vector::Use(Vector::Widest());
  Generators g;
  Report::SelfTests tests = SelfTest(g);
  const LaggedFibonacci::State own = LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed);
  bool equal = true;
  switch (options.mode) {
    case Mode::Check: {
      LaggedFibonacci::State start = StartOf(options, g.tested);
      Check(options, start, tests);
      break;
    }
    case Mode::Input:
      Check(options, g.tested, tests);
      break;
    case Mode::Identify:
      IdentifyWords(options, tests);
      break;
    case Mode::Emit:
      if (std::string_view why = RawWords::EmitRefusal(options); !why.empty()) Refuse(why);
      RawWords::Emit(options, StartOf(options, own));
      break;
    case Mode::Verify: {
      RawWords::Verification v = options.rule ? RawWords::VerifyRule(options)
                                              : RawWords::Verify(options, StartOf(options, own));
      if (v.refusal.Size() > 0) Refuse(v.refusal.View());
      LogFile::Write(Module::TestBed, LogFile::Level::Message,
                     Report::VerificationLine(options, v).View());
      Report::WriteVerification(options, tests, v);
      equal = v.equal;
      break;
    }
  }
  return equal ? 0 : 1;
}

Report::SelfTests SelfTest(Generators& g) {
  std::uint32_t sum = TickWrapTest();
  return {sum, CompareGenerators(g)};
}

// The table and the verdict go to the console as text, or as the results
// that --format asks for; the verdict also into the log.
void Check(const Options& o, LaggedFibonacci::State& g, const Report::SelfTests& tests) {
  Validate(o);
  ClassTable t{};
  std::uint32_t probes = o.probes;
  if (o.mode == Mode::Input) {
    probes = CountInput(t, o);
  } else {
    t = Count(g, o.probes, o.range, o.classes);
  }
  const std::uint32_t classes = t.layout.classes;
  Report::Row rows[Classes::kMaxClasses];
  for (std::uint32_t i = 0; i < classes; ++i) rows[i] = RowOf(t, i, probes);
  std::optional<Report::Verdict> verdict;
  if (o.chiSquare) {
    verdict = VerdictOf(t, probes);
    LogFile::Write(Module::TestBed, LogFile::Level::Message, Report::VerdictLine(verdict).View());
  }
  Report::WriteTable(o, tests, {{rows, classes}, o.chiSquare, verdict, probes});
}

ClassTable Count(LaggedFibonacci::State& g, std::uint32_t probes, std::uint32_t range,
                 std::uint32_t classes) {
  ClassTable t{};
  t.layout = Classes::LayOut(range, classes);
  Sample(t, g, probes);
  return t;
}

}  // namespace TestBed
