// The options of a run: three flags, the parameters of the distribution
// check and what the run does after its self-tests, read from the command
// line's words.
// Long because every option is declared here, each with its --help lines
// and the function that reads it, so that a new option is one row and
// its own code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/ArgScanner.h"
#include "generators/Modular.h"
#include "generators/Rule.h"
#include "generators/Scrambled.h"
#include "generators/Xor.h"
#include "words/WordFormat.h"

// What a run does after its self-tests.
enum class Mode : std::uint8_t {
  Check,     // the check of the generator's draws
  Emit,      // --emit: the generator's words to standard output
  Verify,    // --verify FILE: a file's words compared with the generator's
  Input,     // --input FILE: the check of a file's words
  Identify,  // --identify FILE: the rule and the linear bits of a file's words
};

// How the run's results reach standard output.
enum class ResultFormat : std::uint8_t { Text, Csv, Json, Svg };

// Every rule --rule takes.
using AnyRule = std::variant<Rules::Rule, Modular::Rule, Xor::Rule, Scrambled::Rule>;

struct Options {
  bool debug = false;               // -d
  bool verbose = false;             // -v: the configuration display also goes to standard output
  std::uint32_t probes = 33554432;  // -n
  std::uint32_t range = 65536;      // -r
  std::uint32_t classes = 17;       // -c
  bool chiSquare = false;           // -s: the chi-square verdict follows the table
  bool probesGiven = false;         // -n was given
  Mode mode = Mode::Check;
  std::string file;  // of --verify and --input; "-" is standard input
  // The generator's seed for the stream or the check, when --seed is given:
  // then the sequence is the seed's from its first draw. Without it, the
  // stream starts at the first draw after seeding with 12345 and the check
  // after the self-test's draws.
  std::optional<std::uint16_t> seed;
  std::uint64_t skip = 0;  // --skip: draws passed over before the first one used
  // --rule: --verify holds the words to the rule from their own start,
  // in place of comparing them with the generator's draws: a rule of the
  // family, one modulo any number, one linear over GF(2), or one of a
  // scrambled state.
  std::optional<AnyRule> rule;
  bool skipGiven = false;
  WordFormat words = WordFormat::U16le;  // --words
  bool wordsGiven = false;
  ResultFormat format = ResultFormat::Text;  // --format
  std::string logDirectory;                  // --log; empty: the current directory
};

// What reading the command line came to.
enum class Outcome : std::uint8_t {
  Ok,
  Help,      // -h or -?
  LongHelp,  // --help, which is answered before the log is opened
  Version,   // --version
  InvalidOption,
  InvalidNumber,
  UnexpectedArgument,
  MissingFileName,       // --verify, --input or --identify with no name or an empty one
  ConflictingOption,     // a second of --emit, --verify, --input and --identify
  NotWithMode,           // an option that the mode has no use for (its row's modes)
  NeedsWords,            // --words without a mode that writes or reads words
  InvalidValue,          // --words or --format with a name it does not know
  MissingDirectoryName,  // --log with no name or an empty one
  InvalidRule,           // --rule with no rule that it names
  RuleWithoutVerify,     // --rule without --verify
  NotWithRule,           // --seed or --skip, which a rule has no use for
  WordsNeedRule,         // --words of 32 or 64 bits, which only a rule or --identify reads
  RuleTooWide,           // a rule wider than the words of --words
  RuleCannotFail,        // a rule that every stream follows (Rules::CanFail)
};

struct Parsed {
  Outcome outcome;
  Options options;
  std::string stopped;  // short of Ok, the word that stopped the reading, if any
};

// The modes an option goes with, one bit a mode (1 << Mode).
using Modes = std::uint8_t;
constexpr Modes kEveryMode = 0x1F;
constexpr Modes ModeBit(Mode m) { return static_cast<Modes>(1u << static_cast<unsigned>(m)); }

// What an option takes after it.
enum class Takes : std::uint8_t {
  Nothing,
  Number,     // a decimal number up to `most`
  Name,       // one of the names of a table (word and result formats)
  Rule,       // OP,S,R,BITS[,KIND], or a rule modulo a number
  WholeWord,  // the next word whole: a file's or a directory's name
};

struct Reading;  // the parser's state, in Options.cpp

// One option, declared once: the parser reads it by this row, --help
// prints its lines, and the fuzz target's model and the release check of
// the manual page and the README take it from here.
struct Option {
  std::string_view name;   // as typed after its prefix: "n", "-seed" for --seed
  std::string_view alias;  // another name, or empty
  Takes takes;
  std::uint64_t most;  // of a number
  // The modes it goes with, and what a command line of another mode is
  // refused as (NotWithMode, NeedsWords or RuleWithoutVerify).
  Modes modes;
  Outcome refused;
  std::string_view heading;  // the line of --help before its own, if any
  std::string_view help[8];  // its lines of --help
  Outcome (*read)(Reading&);
};

// Every option, in the order --help lists them.
std::span<const Option> Declared();

// The name of a rule of --rule, as it takes it, and its width.
std::string NameOf(const AnyRule& rule);
std::uint32_t BitsOf(const AnyRule& rule);

// The names that --format takes, and a mode's: "check", "emit", "verify",
// "input", "identify". The word formats name themselves (Words::NameOf).
std::string_view NameOf(Mode m);
std::string_view NameOf(ResultFormat f);
std::optional<ResultFormat> ResultFormatNamed(std::string_view name);

// Reads the options from the scanner's next word on, without printing or
// stopping anything.
Parsed Parse(ArgScanner& args);
