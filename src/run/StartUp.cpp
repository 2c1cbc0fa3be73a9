#include "run/StartUp.h"

#include <cassert>
#include <string_view>
#include <utility>

#include "config/Version.h"
#include "logging/LogFile.h"
#include "platform/Platform.h"
#include "process/Console.h"
#include "process/Exit.h"
#include "text/Line.h"

namespace StartUp {
namespace {

using Version::kInfo;
using Version::kProgram;

void PrintLine(std::string_view text) { Console::WriteLine(Console::Stream::Out, text); }

// -h: the short help of eight lines, as the program has always given it
// (callers may compare it); --help lists every option.
void PrintHelp() {
  static constexpr std::string_view kOptions[] = {
      "option = '-h'      (* show this info and exit *)",
      "       | '-d'      (* show debug messages *)",
      "       | '-n'      (* set probe count *)",
      "       | '-r'      (* set value range *)",
      "       | '-c'      (* set class count *)",
      "       | '-v'      (* be verbose *) .",
  };
  Line<128> line;
  // Both opening lines are built in one buffer. Without the Clear before the second, it would
  // begin with the text of the first.
  PrintLine(line.Add("(* ").Add(Version::kLine).Add(kInfo).Add(" *)").View());
  PrintLine(line.Clear().Add("syntax = '").Add(kProgram).Add("' { option } dbfile .").View());
  for (std::string_view option : kOptions) PrintLine(option);
}

// --help: the whole of it, in the form of GNU tools, at most 80 columns;
// each option's lines are those of its row.
void PrintLongHelp() {
  static constexpr std::string_view kIntro[] = {
      "Usage: dicer [OPTION]...",
      "Draws probes from an additive lagged-Fibonacci generator of 16-bit values,",
      "tests it against a reference generator, and prints how evenly the probes",
      "fill equal-width classes of a value range.",
      "",
  };
  static constexpr std::string_view kEnd[] = {
      "",
      "Exit status: 0 the run completed; 1 --verify found a word that differs;",
      "255 the run was stopped (an error, a bad input, an interrupt); 9 the end",
      "could not complete in order, or standard output did not take the results.",
      "The log is dicer.log in the current directory (or in DIR of --log), kept",
      "in generations dicer001.log to dicer016.log of at most 128 MiB each.",
      "The manual page dicer(1) tells the rest.",
  };
  for (std::string_view line : kIntro) PrintLine(line);
  for (const Option& o : Declared()) {
    if (!o.heading.empty()) PrintLine(o.heading);
    for (std::string_view line : o.help) {
      if (!line.empty()) PrintLine(line);
    }
  }
  for (std::string_view line : kEnd) PrintLine(line);
}

// The message names the word that stopped the reading, where there is one.
[[noreturn]] void Error(std::string_view what, const Parsed& parsed) {
  // A stopped word abc gives "Error: Invalid number: 'abc'", and the hint follows on a line of its
  // own. The function is declared as never returning, and its callers depend on that.
  Line<128> message;
  message.Add("Error: ").Add(what);
  if (!parsed.stopped.empty()) message.Add(": '").Add(parsed.stopped).Add('\'');
  message.End().Add("Try '").Add(kProgram).Add(" -h' for help.");
  Exit::Fail(message.View());
}

// The message of each error of the command line; one with the mode has it
// named after "--".
constexpr std::pair<Outcome, std::string_view> kErrors[] = {
    {Outcome::InvalidOption, "Invalid option"},
    {Outcome::InvalidNumber, "Invalid number"},
    {Outcome::UnexpectedArgument, "Unexpected argument"},
    {Outcome::MissingFileName, "Missing file name"},
    {Outcome::ConflictingOption, "Conflicting option"},
    {Outcome::NotWithMode, "Invalid option with --"},
    {Outcome::NeedsWords, "Invalid option without --emit, --verify or --input"},
    {Outcome::InvalidValue, "Invalid value"},
    {Outcome::MissingDirectoryName, "Missing directory name"},
    {Outcome::InvalidRule, "Invalid rule, not OP,S,R,BITS[,KIND]"},
    {Outcome::RuleWithoutVerify, "Invalid option without --verify"},
    {Outcome::NotWithRule, "Invalid option with --rule"},
    {Outcome::WordsNeedRule, "Invalid value without --rule"},
    {Outcome::RuleTooWide, "Rule wider than the words of --words"},
    {Outcome::RuleCannotFail, "Rule that every stream follows"},
};

// Whether the command line asks for an answer, which is then given; an
// error is answered with its message, and the run ends.
bool AnswerGiven(const Parsed& parsed) {
  switch (parsed.outcome) {
    case Outcome::Ok:
      return false;
    case Outcome::Help:
      PrintHelp();
      return true;
    case Outcome::LongHelp:
      PrintLongHelp();
      return true;
    case Outcome::Version:
      PrintLine(Version::kLine);
      return true;
    default:
      break;
  }
  for (const auto& [outcome, message] : kErrors) {
    if (outcome != parsed.outcome) continue;
    Line<64> what;
    what.Add(message);
    if (outcome == Outcome::NotWithMode) what.Add(NameOf(parsed.options.mode));
    Error(what.View(), parsed);
  }
  assert(false && "every error has its message");
  return false;
}

// The display's lines: a name in 3 columns, then its value, cut to 128
// characters as a line of the display.
class Display {
 public:
  explicit Display(bool verbose) : verbose_(verbose) {}

  void Show(std::string_view text) const {
    LogFile::Write(Module::Config, LogFile::Level::Message, text, verbose_);
  }
  void Quoted(std::string_view name, std::string_view value) const {
    Line<128> line;
    Show(Named(line, name).Add('\'').Add(value).Add('\'').View());
  }
  void Plain(std::string_view name, std::uint64_t value) const {
    Line<128> line;
    Show(Named(line, name).Number(value).View());
  }

 private:
  static Line<128>& Named(Line<128>& line, std::string_view name) {
    return line.Add("  ").Left(name, 3).Add(' ');
  }
  bool verbose_;
};

// The configuration display: the identification, then the options in
// effect, a name in 3 columns and its value, one log line each of the
// module "Config", also on standard output with -v (on standard error
// where standard output carries data).
void WriteDisplay(const Options& o) {
  char directory[128];
  Platform::CurrentDirectory(directory, sizeof directory);
  Display d(o.verbose);
  Line<128> info;
  d.Show(info.Add(Version::kLine).Add(Version::kInfo).View());
  d.Show("data");
  d.Quoted("prg", Version::kProgram);
  d.Plain("ver", Version::kNumber);
  d.Quoted("ext", Version::kDate);
  d.Quoted("dir", directory);
  d.Plain("dbg", o.debug ? 1 : 0);
  d.Plain("vrb", o.verbose ? 1 : 0);
  if (o.probesGiven || o.mode == Mode::Check) {
    d.Plain("cnt", o.probes);
  } else {
    d.Show("  cnt all");
  }
  d.Plain("rng", o.range);
  d.Plain("cls", o.classes);
  if (o.chiSquare) d.Plain("chi", 1);
  if (o.mode == Mode::Emit) d.Plain("emt", 1);
  if (o.mode == Mode::Verify) d.Quoted("vfy", o.file);
  if (o.mode == Mode::Input) d.Quoted("inp", o.file);
  if (o.mode == Mode::Identify) d.Quoted("idf", o.file);
  if (o.seed) d.Plain("sed", *o.seed);
  if (o.skipGiven) d.Plain("skp", o.skip);
  if (o.wordsGiven) d.Quoted("wrd", Words::NameOf(o.words));
  if (o.rule) d.Quoted("rul", NameOf(*o.rule));
  if (o.format != ResultFormat::Text) d.Quoted("fmt", NameOf(o.format));
  if (!o.logDirectory.empty()) d.Quoted("log", o.logDirectory);
}

// ReadEarly and AnswerEarly both ask this function, so they cannot disagree on which outcomes come
// early. The short help and the errors are not among them, and wait for Answer.
bool AnsweredBeforeTheLog(Outcome outcome) {
  return outcome == Outcome::LongHelp || outcome == Outcome::Version;
}

}  // namespace

// To be called before anything is written, since it decides whether standard output is set aside
// for data.
Parsed ReadEarly() {
  ArgScanner args;
  Parsed parsed = Parse(args);
  const Options& o = parsed.options;
  // Words from --emit and results in any format but text are meant for programs, and other lines
  // among them would spoil them. With --help or --version no results follow, so the answer goes to
  // standard output as usual, even next to --format json.
  bool data = o.mode == Mode::Emit || o.format != ResultFormat::Text;
  if (data && !AnsweredBeforeTheLog(parsed.outcome)) Console::KeepOutputForData();
  return parsed;
}

bool AnswerEarly(const Parsed& parsed) {
  // The order of the two tests matters: AnswerGiven on its own would already print the short help
  // or end the program on an error.
  return AnsweredBeforeTheLog(parsed.outcome) && AnswerGiven(parsed);
}

bool Answer(const Parsed& parsed) {
  LogFile::Register(Module::Config, "Config");
  if (AnswerGiven(parsed)) return true;
  WriteDisplay(parsed.options);
  return false;
}

}  // namespace StartUp
