#include "run/TestBed.h"

#include <optional>
#include <string>
#include <utility>

#include "check/ChiSquare.h"
#include "check/Classes.h"
#include "check/Tally.h"
#include "generators/SelfTest.h"
#include "identify/Identify.h"
#include "logging/LogFile.h"
#include "process/Clock.h"
#include "process/ConsoleEvents.h"
#include "process/Exit.h"
#include "process/FinePeriod.h"
#include "report/Report.h"
#include "run/StartUp.h"
#include "streams/Emit.h"
#include "streams/InputTally.h"
#include "streams/Verify.h"
#include "streams/WordInput.h"
#include "text/Expected.h"
#include "text/Line.h"
#include "vector/Vector.h"

namespace TestBed {
namespace {

void Log(std::string_view line, LogFile::Level level = LogFile::Level::Message) {
  LogFile::Write(Module::TestBed, level, line);
}

// A refusal of the run's input (one that cannot be read whole) or of its
// output (raw words to a terminal) ends the run with the line that says
// why, on standard error and in the log as an error of the test bed.
template <typename T>
T Taken(Expected<T> result) {
  if (result.Refused()) {
    Log(result.Why(), LogFile::Level::Error);
    Exit::Fail(result.Why());
  }
  return std::move(*result);
}

// A refusal of the check's parameters, or of a jump ahead that disagrees
// with the draws, ends the run with its line on standard error.
template <typename T>
T Checked(Expected<T> result) {
  if (result.Refused()) Exit::Fail(result.Why());
  return std::move(*result);
}

// The wrap-around of tick arithmetic, FFFFFFFF + 2, which must give 1 (its
// line keeps the name the program has always printed), then the
// generators compared; a disagreement stops the run.
Report::SelfTests SelfTests(SelfTest::Generators& g) {
  const std::uint32_t sum = Clock::Later(0xFFFFFFFFu, 2);
  Report::WriteExceptionTest(sum);
  const SelfTest::Comparison c = Checked(SelfTest::Compare(g));
  Report::WriteRandLibTest(c.equal, c.draws);
  if (!c.equal) Exit::Stop();
  return {sum, static_cast<std::uint32_t>(c.draws)};
}

// Where the stream, the verification or the check starts: with --seed at
// the seed's first draw, else where the run's own sequence stands for it
// (continued); --skip passes over as many draws from there, by a jump.
LaggedFibonacci::State StartOf(const Options& o, const LaggedFibonacci::State& continued) {
  LaggedFibonacci::State g = o.seed ? LaggedFibonacci::Seeded(*o.seed) : continued;
  LaggedFibonacci::Skip(g, o.skip);
  return g;
}

std::optional<std::uint32_t> CountAsked(const Options& o) {
  return o.probesGiven ? std::optional(o.probes) : std::nullopt;
}

// The table and the verdict go to the console as text, or as the results
// that --format asks for; the verdict also into the log.
void WriteCheck(const Options& o, const Tally::ClassTable& t, const Report::SelfTests& tests) {
  Report::Row rows[Classes::kMaxClasses];
  for (std::uint32_t i = 0; i < t.layout.classes; ++i) rows[i] = Tally::RowOf(t, i);
  std::optional<Report::Verdict> verdict;
  if (o.chiSquare) {
    verdict = ChiSquare::VerdictOf(t);
    Log(Report::VerdictLine(verdict).View());
  }
  Report::WriteTable(o, tests, {{rows, t.layout.classes}, o.chiSquare, verdict, t.probes});
}

// The check of the generator's draws, or of a file's words; parameters
// that cannot be laid out end the run before a probe is drawn or read.
void CheckOf(const Options& o, const LaggedFibonacci::State& continued,
             const Report::SelfTests& tests) {
  Classes::Layout layout = Checked(Classes::LayOut(o.range, o.classes));
  if (o.mode == Mode::Input) {
    WordInput input("input", o.file, o.words);
    return WriteCheck(o, Taken(InputTally::Of(input, std::move(layout), CountAsked(o))), tests);
  }
  LaggedFibonacci::State g = StartOf(o, continued);
  WriteCheck(o, Checked(Tally::OfGenerator(std::move(layout), g, o.probes)), tests);
}

// The identification of a file's words, at most -n of them (a million by
// default), its lines also into the log.
void IdentifyWords(const Options& o, const Report::SelfTests& tests) {
  WordInput input("identify", o.file, o.words, Words::LargestOf(o.words));
  const std::uint64_t most = o.probesGiven ? o.probes : Identify::kDefaultWords;
  const Identify::Identification id = Taken(Identify::OfInput(input, most));
  for (const std::string& line : Report::IdentificationText(o, id)) Log(line);
  Report::WriteIdentification(o, tests, id);
}

// The words written are logged also when a write fails (a full disk), so
// that the log tells how far the stream got.
void EmitWords(const Options& o, const LaggedFibonacci::State& own) {
  const Emit::Emitted e = Taken(Emit::Stream(StartOf(o, own), o.words, CountAsked(o)));
  Line<96> line;
  line.Add("emit: ").Number(e.words).Add(" words written");
  if (e.readerStopped) line.Add(", then the reader stopped reading");
  if (e.failed != 0) line.Add(", then standard output failed");
  Log(line.View(), e.failed != 0 ? LogFile::Level::Error : LogFile::Level::Message);
  if (e.failed != 0) Exit::Raise(Exit::SystemError(e.failed, "write", "standard output"));
}

// Whether every word was equal.
bool VerifyWords(const Options& o, const LaggedFibonacci::State& own,
                 const Report::SelfTests& tests) {
  const Verify::Verification v = Taken(
      o.rule ? std::visit(
                   [&o](const auto& rule) { return Verify::AgainstRule(o.file, o.words, rule); },
                   *o.rule)
             : Verify::AgainstGenerator(o.file, o.words, StartOf(o, own)));
  Log(Report::VerificationLine(o, v).View());
  Report::WriteVerification(o, tests, v);
  return v.equal;
}

// What the options ask for after the self-test; whether it found all
// equal. The check continues the self-test's sequence; --emit and
// --verify start from the run's own seeding.
bool Act(const Options& o, const SelfTest::Generators& g, const Report::SelfTests& tests) {
  const LaggedFibonacci::State own = LaggedFibonacci::Seeded(LaggedFibonacci::kRunSeed);
  switch (o.mode) {
    case Mode::Check:
    case Mode::Input:
      CheckOf(o, g.tested, tests);
      return true;
    case Mode::Identify:
      IdentifyWords(o, tests);
      return true;
    case Mode::Emit:
      EmitWords(o, own);
      return true;
    case Mode::Verify:
      return VerifyWords(o, own, tests);
  }
  return true;
}

}  // namespace

// The one start-up sequence. --help and --version are answered, and
// --emit keeps standard output for the words, before the log is opened;
// console events stop the run in order once the log is there to record
// it.
std::uint8_t Run() {
  Parsed parsed = StartUp::ReadEarly();
  if (StartUp::AnswerEarly(parsed)) return 0;
  Checked(FinePeriod::Hold());
  Clock::Start();
  LogFile::Open(parsed.options.logDirectory);
  ConsoleEvents::Watch();
  if (StartUp::Answer(parsed)) return 0;
  LogFile::Register(Module::TestBed, "dicer");
  Vector::Use(Vector::Widest());
  SelfTest::Generators g;
  const Report::SelfTests tests = SelfTests(g);
  return Act(parsed.options, g, tests) ? 0 : 1;
}

}  // namespace TestBed
