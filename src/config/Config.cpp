#include "config/Config.h"

#include <cstring>

#include "config/Args.h"
#include "config/Cfg.h"
#include "config/Version.h"
#include "logging/Log.h"
#include "platform/Platform.h"
#include "process/ConSigs.h"
#include "process/IO.h"
#include "process/Lib2.h"
#include "process/Lib3.h"

namespace Config {
namespace {

constexpr char kPrg[] = "dicer";
constexpr std::uint32_t kLine = 128;

bool initialised = false;

void InitDir() { Platform::CurrentDirectory(data.dir, sizeof data.dir); }

// Option parsing. Help and Error end the program.

[[noreturn]] void Error(Types::Text t) {
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("Error: "));
  SO::WrStr(b, t);
  if (Args::len > 0) {
    SO::WrStr(b, Types::Of(": '"));
    SO::WrStr(b, Types::Text{Args::str, Args::len});
    SO::WrChar(b, '\'');
  }
  SO::WrLn(b);
  SO::WrStr(b, Types::Of("Try '"));
  SO::WrStr(b, Types::Of(kPrg));
  SO::WrStr(b, Types::Of(" -h' for help."));
  Lib3::FatalError(Types::Text{a, b.l});
}

void PrintLine(SO::TBuffer& b) {
  IO::WrStr(Types::Text{b.s, b.l});
  IO::WrLn();
  SO::Clear(b);
}

void WrHelp() {
  static constexpr const char* kOptions[] = {
      "option = '-h'      (* show this info and exit *)",
      "       | '-d'      (* show debug messages *)",
      "       | '-n'      (* set probe count *)",
      "       | '-r'      (* set value range *)",
      "       | '-c'      (* set class count *)",
      "       | '-s'      (* show chi-square and p-value *)",
      "       | '-v'      (* be verbose *) .",
  };
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("(* "));
  WrInfo(b);
  SO::WrStr(b, Types::Of(" *)"));
  PrintLine(b);
  SO::WrStr(b, Types::Of("syntax = '"));
  SO::WrStr(b, Types::Of(kPrg));
  SO::WrStr(b, Types::Of("' { option } dbfile ."));
  PrintLine(b);
  for (const char* line : kOptions) {
    SO::WrStr(b, Types::Text{line, std::strlen(line)});
    PrintLine(b);
  }
}

// The end of a run that has shown what was asked for: status 0.
[[noreturn]] void EndShown() {
  Lib3::SetReturnCode(0);
  RTS::Halt(9);
}

[[noreturn]] void Help() {
  WrHelp();
  EndShown();
}

void WrVersionLine() {
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  WrVersion(b);
  PrintLine(b);
}

// An optional '+', then one or more decimal digits, at most 4294967295. A
// word too long for the scanner is never read as the number it was cut to.
bool GetCard(std::uint32_t& x) {
  std::uint32_t k = Args::len > 0 && Args::str[0] == '+' ? 1 : 0;
  if (k == Args::len || Args::cut) return false;
  std::uint64_t v = 0;
  for (; k < Args::len; ++k) {
    char c = Args::str[k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > UINT32_MAX) return false;
  }
  x = static_cast<std::uint32_t>(v);
  return true;
}

bool Is(const char* name) { return std::strcmp(Args::str, name) == 0; }

// A long option: "--" and the name.
bool IsLong(const char* name) {
  return Args::pfx == '-' && Args::str[0] == '-' && std::strcmp(Args::str + 1, name) == 0;
}

bool Value(std::uint32_t& x) {
  Args::Read();
  return GetCard(x);
}

// The field that an option with a value sets, or none.
std::uint32_t* NumberField(TDataDesc& d) {
  if (Is("n")) return &d.cnt;
  if (Is("r")) return &d.rng;
  if (Is("c")) return &d.cls;
  return nullptr;
}

TParse Options(TDataDesc& d) {
  for (; Args::sym == Args::symOpt; Args::Read()) {
    if (Is("?") || Is("h")) return psHelp;
    if (IsLong("help")) return psLongHelp;
    if (IsLong("version")) return psVersion;
    if (Is("d")) {
      d.dbg = true;
    } else if (Is("v")) {
      d.vrb = true;
    } else if (Is("s")) {
      d.chi = true;
    } else if (std::uint32_t* x = NumberField(d)) {
      if (!Value(*x)) return psInvalidNumber;
    } else {
      return psInvalidOption;
    }
  }
  return Args::sym == Args::symEOA ? psOk : psUnexpectedArgument;
}

// --help and --version: the text, then the end with status 0. Before the
// log is opened the termination chain holds only its return code's step,
// which still tells whether standard output took the text.
[[noreturn]] void Answer(TParse outcome) {
  Lib3::Init();
  if (outcome == psLongHelp) {
    WrHelp();
  } else {
    WrVersionLine();
  }
  EndShown();
}

// --help and --version are answered before the log is opened, so that they
// answer where the directory cannot be written and leave no run in the log.
void AnswerLongOptions() {
  TDataDesc scratch{};
  TParse outcome = Parse(scratch);
  if (outcome == psLongHelp || outcome == psVersion) Answer(outcome);
}

void ParseArgs() {
  TParse outcome = Parse(data);
  switch (outcome) {
    case psOk:
      return;
    case psHelp:
      Help();
    case psLongHelp:
    case psVersion:
      Answer(outcome);
    case psInvalidOption:
      Error(Types::Of("Invalid option"));
    case psInvalidNumber:
      Error(Types::Of("Invalid number"));
    case psUnexpectedArgument:
      Error(Types::Of("Unexpected argument"));
  }
}

// The configuration display, one log line each, echoed with -v.

void Out(SO::TBuffer& b) {
  Log::Write(Cfg::midConfig, Log::lvlMsg, Types::Text{b.s, b.l}, data.vrb);
}

void ShowHdr(SO::TBuffer& b) {
  SO::Clear(b);
  WrInfo(b);
  Out(b);
  SO::Clear(b);
  SO::WrStr(b, Types::Of("data"));
  Out(b);
}

void Begin(SO::TBuffer& b, Types::Text n) {
  SO::Clear(b);
  SO::WrStr(b, Types::Of("  "));
  SO::WrStrAdj(b, n, -3);
  SO::WrChar(b, ' ');
}

void ShowStr(SO::TBuffer& b, Types::Text n, Types::Text v) {
  Begin(b, n);
  SO::WrChar(b, '\'');
  SO::WrStr(b, v);
  SO::WrChar(b, '\'');
  Out(b);
}

void ShowCard(SO::TBuffer& b, Types::Text n, std::uint32_t v) {
  Begin(b, n);
  SO::WrLngCard(b, v, 1);
  Out(b);
}

void Show() {
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  ShowHdr(b);
  ShowStr(b, Types::Of("prg"), Types::Of(data.prg));
  ShowCard(b, Types::Of("ver"), data.ver);
  ShowStr(b, Types::Of("ext"), Types::Of(data.ext));
  ShowStr(b, Types::Of("dir"), Types::Of(data.dir));
  ShowCard(b, Types::Of("dbg"), data.dbg ? 1 : 0);
  ShowCard(b, Types::Of("vrb"), data.vrb ? 1 : 0);
  ShowCard(b, Types::Of("cnt"), data.cnt);
  ShowCard(b, Types::Of("rng"), data.rng);
  ShowCard(b, Types::Of("cls"), data.cls);
  if (data.chi) ShowCard(b, Types::Of("chi"), 1);
}

void InitModule() {
  Log::Register(Cfg::midConfig, Types::Of("Config"));
  Lib2::Fill(data, 0);
  std::memcpy(data.prg, kPrg, sizeof kPrg);
  data.ver = Version::kNumber;
  std::memcpy(data.ext, Version::kDate, sizeof Version::kDate);
  InitDir();
  data.cnt = 33554432;
  data.rng = 65536;
  data.cls = 17;
  ParseArgs();
  Show();
}

}  // namespace

TDataDesc data;

void Init() {
  if (initialised) return;
  initialised = true;
  AnswerLongOptions();
  Log::Init();
  Cfg::Init();
  ConSigs::Init();
  SO::Init();
  Args::Init();
  Lib3::Init();
  Lib2::Init();
  IO::Init();
  Types::Init();
  InitModule();
}

TParse Parse(TDataDesc& d) {
  Args::Reset();
  Args::Read();
  return Options(d);
}

void WrVersion(SO::TBuffer& b) {
  SO::WrStr(b, Types::Of(kPrg));
  SO::WrStr(b, Types::Of(" v"));
  SO::WrLngCard(b, Version::kNumber, 1);
  SO::WrStr(b, Types::Of(" ("));
  SO::WrStr(b, Types::Of(Version::kDate));
  SO::WrChar(b, ')');
}

void WrInfo(SO::TBuffer& b) {
  WrVersion(b);
  SO::WrStr(b, Types::Of(": Random Number Generator Test Bed."));
}

}  // namespace Config
