#include "logging/Log.h"

#include <cstring>
#include <optional>

#include "logging/SO.h"
#include "platform/Platform.h"
#include "process/FIOStd.h"
#include "process/IO.h"
#include "process/Lib2.h"
#include "process/Lib3.h"
#include "process/Mtxs.h"
#include "process/Tmr.h"

namespace Log {
namespace {

constexpr std::uint32_t kLine = 512;
constexpr std::uint64_t kLimit = 0x8000000;  // 128 MiB
constexpr std::uint8_t kGenerations = 17;    // dicer.log, dicer001.log .. dicer016.log
constexpr char kLetters[] = "MWEF";
// A line's write holds the lock for a moment; a holder that keeps it this
// long is stuck or is not one of these runs.
constexpr std::uint32_t kLockWaitMs = 10000;

struct TModDesc {
  char n[16];
  bool r;
};

using TFileName = char[12];

bool initialised = false;
TModDesc mods[Cfg::kModIds];
Platform::File f;
Mtxs::Mutex mtx;
TFileName fnms[kGenerations];
RTS::Proc oldTerm;
// The failure that gave up the file while another thread was ending the
// run, which the closing step reports.
std::optional<RTS::Error> unreported;

void Enter() { Mtxs::Req(mtx); }

void Leave() { Mtxs::Rel(mtx); }

// Holds the log lock for a scope, also when an error unwinds it.
struct Locked {
  Locked() { Enter(); }
  ~Locked() { Leave(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

Types::Text FileName(std::uint8_t i) { return Types::Of(fnms[i]); }

std::size_t NameLength(std::uint8_t i) { return Types::Length(FileName(i)); }

// A failed file operation is an unhandled error whose text names the
// operation and the file.
void RaiseOnFailure(int error, Types::Text operation, Types::Text file) {
  if (error != 0) RTS::Raise(RTS::SystemError(error, operation, file));
}

bool Exists(std::uint8_t i) { return Platform::FileExists(fnms[i], NameLength(i)); }

void MkFileName(TFileName& n, std::uint8_t i) {
  char a[12];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("dicer"));
  if (i > 0) {
    b.c.p = '0';
    SO::WrCard(b, i, 3);
  }
  SO::WrStr(b, Types::Of(".log"));
  std::memcpy(n, a, sizeof n);
}

// One call opens or creates the file, so that no run can empty what
// another has just written.
void Open() {
  Platform::File g = FIOStd::inv;
  int error = Platform::FileOpenAppend(fnms[0], NameLength(0), g);
  if (error != 0) {
    RaiseOnFailure(error, Exists(0) ? Types::Of("open") : Types::Of("create"), FileName(0));
  }
  f = g;
}

void Close() {
  if (f == FIOStd::inv) return;
  Platform::File g = f;
  f = FIOStd::inv;
  RaiseOnFailure(Platform::FileClose(g), Types::Of("close"), FileName(0));
}

// The true length: a file beyond 4 GiB counts as over the limit.
std::uint64_t Size() {
  if (f == FIOStd::inv) return 0;
  std::uint64_t length = 0;
  RaiseOnFailure(Platform::FileLength(f, length), Types::Of("query the length of"), FileName(0));
  return length;
}

// Closes the file for good without a word and raises the failure, which
// the run reports and ends on: no later line, nor the closing step, meets
// the file again. When another thread ending the run has already taken the
// console, this thread's report cannot reach it; the closing step, which
// finds its line lost, reports the failure instead.
[[noreturn]] void GiveUp(int error, Types::Text operation, Types::Text file) {
  Platform::FileClose(f);
  f = FIOStd::inv;
  RTS::Error e = RTS::SystemError(error, operation, file);
  if (IO::TakenElsewhere()) unreported = e;
  RTS::Raise(e);
}

// Takes the lock that runs sharing the directory honour, on the file that
// is dicer.log now: when another run has rotated the file held, the new
// dicer.log is opened and locked instead. A file that cannot be locked is
// given up, so that no later line, nor the exit sequence, waits for it.
void Hold() {
  for (;;) {
    if (int error = Platform::FileLock(f, kLockWaitMs))
      GiveUp(error, Types::Of("lock"), FileName(0));
    if (Platform::FileIsNamed(f, fnms[0], NameLength(0))) return;
    Close();
    Open();
  }
}

// Releases the file's lock when the line is written, also when an error
// unwinds the write.
struct Held {
  Held() { Hold(); }
  ~Held() {
    if (f != FIOStd::inv) Platform::FileUnlock(f);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// A generation that cannot be moved ends the run, and the full file is
// given up: otherwise the closing line would meet the same crossing, try
// the same move and report it a second time.
void MoveOrGiveUp(int error, Types::Text operation, std::uint8_t i) {
  if (error != 0) GiveUp(error, operation, FileName(i));
}

// A console event that comes while the generations move is put off until
// they have moved: a stop between two renames would leave a gap, and the
// next crossing would lose one generation more than it must.
struct CtrlEventsHeld {
  CtrlEventsHeld() { Platform::HoldCtrlEvents(); }
  ~CtrlEventsHeld() { Platform::ReleaseCtrlEvents(); }
  CtrlEventsHeld(const CtrlEventsHeld&) = delete;
  CtrlEventsHeld& operator=(const CtrlEventsHeld&) = delete;
};

void MoveGenerations() {
  CtrlEventsHeld held;
  constexpr std::uint8_t oldest = kGenerations - 1;
  if (Exists(oldest)) {
    MoveOrGiveUp(Platform::FileErase(fnms[oldest], NameLength(oldest)), Types::Of("erase"), oldest);
  }
  for (int i = oldest - 1; i >= 0; --i) {
    auto from = static_cast<std::uint8_t>(i);
    auto to = static_cast<std::uint8_t>(i + 1);
    if (!Exists(from)) continue;
    MoveOrGiveUp(Platform::FileRename(fnms[from], NameLength(from), fnms[to], NameLength(to)),
                 Types::Of("rename"), from);
  }
}

// The generations move up while the full file is still held and locked, so
// that no other run can decide on the same crossing; then a fresh dicer.log
// is opened and locked.
void Rotate() {
  MoveGenerations();
  Close();
  Open();
  Hold();
}

// A run killed in the middle of a write, or a write whose fragment could
// not be cut off, may have left a fragment at the end of the file: the
// next line then starts with a line end of its own, so that it is never
// glued onto the fragment.
std::uint32_t Lead(std::uint64_t size) {
  if (size == 0) return 0;
  char end[2] = {};
  std::size_t got = 0;
  std::uint64_t at = size < 2 ? 0 : size - 2;
  RaiseOnFailure(Platform::FileReadAt(f, at, end, sizeof end, got), Types::Of("read"), FileName(0));
  bool ended = got == 2 && end[0] == '\r' && end[1] == '\n';
  return ended ? 0 : 2;
}

void WrTime(SO::TBuffer& b) {
  Platform::SystemTime t;
  Platform::GetSystemTime(t);
  char p = b.c.p;
  b.c.p = '0';
  SO::WrCard(b, t.year, 4);
  SO::WrCard(b, t.month, 2);
  SO::WrCard(b, t.day, 2);
  SO::WrChar(b, ' ');
  SO::WrCard(b, t.hour, 2);
  SO::WrCard(b, t.minute, 2);
  SO::WrCard(b, t.second, 2);
  SO::WrChar(b, '.');
  SO::WrCard(b, t.milliseconds, 3);
  SO::WrChar(b, ' ');
  b.c.p = p;
}

void WrTicks(SO::TBuffer& b) {
  char p = b.c.p;
  b.c.p = '0';
  SO::WrLngHex(b, Tmr::Ticks(), 8);
  SO::WrChar(b, ' ');
  b.c.p = p;
}

void WrModName(SO::TBuffer& b, Cfg::TModId m) {
  char n[8];
  SO::TBuffer nb;
  SO::Init(nb, n);
  SO::WrStr(nb, Types::Of(mods[m].n));
  SO::WrStrAdj(b, Types::Text{n, nb.l}, -8);
  SO::WrChar(b, ' ');
}

// A line's texts come from outside too (a directory's name, a system's
// error text): a control character in them is shown as '?', so that one
// line written is one line in the file and no text can forge another.
// Bytes above 127 stay, as parts of the characters of a name.
void MarkControls(char* a, std::uint32_t l) {
  for (std::uint32_t k = 0; k < l; ++k) {
    auto c = static_cast<unsigned char>(a[k]);
    if (c < 32 || c == 127) a[k] = '?';
  }
}

// A line keeps room for its line end however long its text is.
std::uint32_t EndLine(char* a, std::uint32_t l) {
  a[l] = '\r';
  a[l + 1] = '\n';
  return l + 2;
}

// The check, the rotation and the write are one step under the file's
// lock, so runs sharing the log never tear each other's lines and rotate
// once per crossing.
void WriteFile(Cfg::TModId m, TLvl l, Types::Text x) {
  char a[2 + kLine] = {'\r', '\n'};
  char* line = a + 2;
  SO::TBuffer b;
  SO::Init(b, line, kLine - 2);
  WrTime(b);
  WrTicks(b);
  WrModName(b, m);
  SO::WrChar(b, kLetters[l]);
  SO::WrChar(b, ' ');
  SO::WrStr(b, x);
  MarkControls(line, b.l);
  std::uint32_t n = EndLine(line, b.l);
  Held held;
  std::uint64_t size = Size();
  std::uint32_t lead = Lead(size);
  if (size + lead + n > kLimit) {
    Rotate();
    size = Size();
    lead = Lead(size);
  }
  int error = Platform::FileWrite(f, line - lead, n + lead);
  // A line is in the file whole or not at all: what a failed write left
  // (a full disk) is cut off again, so that the next run's line can never
  // complete it into a line it was not.
  if (error != 0) Platform::FileTruncate(f, size);
  RaiseOnFailure(error, Types::Of("write"), FileName(0));
}

// The screen's form of a line: the level letter, the module's whole name
// and the text as it is.
void WrScreenLine(SO::TBuffer& b, Cfg::TModId m, TLvl l, Types::Text x) {
  SO::WrChar(b, kLetters[l]);
  SO::WrChar(b, ' ');
  SO::WrStr(b, Types::Of(mods[m].n));
  SO::WrChar(b, ' ');
  SO::WrStr(b, x);
}

// Starts a registry message: its words, then an id in 2 columns and the
// name in double quotes.
void WrIdName(SO::TBuffer& b, Types::Text words, std::uint8_t id, Types::Text name) {
  SO::WrStr(b, words);
  SO::WrCard(b, id, 2);
  SO::WrStr(b, Types::Of(" \""));
  SO::WrStr(b, name);
  SO::WrChar(b, '"');
}

void Show(Cfg::TModId m, Types::Text n) {
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  WrIdName(b, Types::Of("Register "), m, n);
  Write(Cfg::midLog, lvlMsg, Types::Text{a, b.l}, false);
}

// Stores the name for the id and writes the registration line, or builds
// the message that refuses it in b.
bool Accepted(Cfg::TModId m, Types::Text t, SO::TBuffer& b) {
  std::size_t len = Types::Length(t);
  if (len == 0 || len > sizeof(TModDesc::n)) {
    SO::WrStr(b, Types::Of("Register Invalid name \""));
    SO::WrStr(b, t);
    SO::WrChar(b, '"');
    return false;
  }
  char n[sizeof(TModDesc::n)];
  Lib2::Fill(n, 0);
  std::memcpy(n, t.s, len);
  if (mods[m].r) {
    WrIdName(b, Types::Of("Register Id known "), m, Types::Of(mods[m].n));
    return false;
  }
  for (std::uint8_t i = 0; i < Cfg::kModIds; ++i) {
    if (mods[i].r && std::memcmp(mods[i].n, n, sizeof n) == 0) {
      WrIdName(b, Types::Of("Register Name known "), i, Types::Of(n));
      return false;
    }
  }
  std::memcpy(mods[m].n, n, sizeof n);
  mods[m].r = true;
  Show(m, Types::Of(n));
  return true;
}

void Mark() {
  Write(Cfg::midNull, lvlMsg, Types::Of("========================================"), false);
}

void Ticks() {
  char a[16];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("ticks "));
  SO::WrLngHex(b, Tmr::Ticks(), 8);
  Write(Cfg::midLog, lvlMsg, Types::Text{a, b.l}, false);
}

void DoneModule() {
  char a[64];
  SO::TBuffer b;
  SO::Init(b, a);
  SO::WrStr(b, Types::Of("DoneModule rc "));
  SO::WrCard(b, Lib3::ReturnCode(), 1);
  {
    Locked lock;
    if (unreported) RTS::Raise(*unreported);
    Write(Cfg::midLog, lvlMsg, Types::Text{a, b.l}, false);
    Close();
  }
  oldTerm();
}

void InitModule() {
  f = FIOStd::inv;
  Lib2::Fill(mods, 0);
  Lib2::Fill(fnms, 0);
  mtx = Mtxs::New();
  for (std::uint8_t id = 0; id < Cfg::kModIds; ++id) {
    SO::TBuffer b;
    SO::Init(b, mods[id].n);
    b.c.p = '0';
    SO::WrHex(b, id, 8);
  }
  for (std::uint8_t i = 0; i < kGenerations; ++i) MkFileName(fnms[i], i);
  Open();
  Mark();
  Register(Cfg::midLog, Types::Of("Log"));
  Ticks();
  Lib3::Terminate(DoneModule, oldTerm);
}

}  // namespace

void Init() {
  if (initialised) return;
  initialised = true;
  Mtxs::Init();
  Tmr::Init();
  Lib3::Init();
  Lib2::Init();
  SO::Init();
  FIOStd::Init();
  IO::Init();
  Cfg::Init();
  InitModule();
}

void Register(Cfg::TModId m, Types::Text t) {
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  {
    Locked lock;
    if (Accepted(m, t, b)) return;
  }
  // The lock is free for the screen's line and before the stop, so that an
  // exit sequence already running on another thread can still write the
  // log's closing line.
  Write(Cfg::midLog, lvlFat, Types::Text{a, b.l}, true);
  Lib3::Halt();
}

// The screen's line goes out once the log's lock is free: a console that
// does not take it must not hold up the exit sequence's closing line.
void Write(Cfg::TModId m, TLvl l, Types::Text x, bool screen) {
  char a[kLine];
  SO::TBuffer b;
  SO::Init(b, a);
  {
    Locked lock;
    if (f != FIOStd::inv) WriteFile(m, l, x);
    if (screen) WrScreenLine(b, m, l, x);
  }
  if (!screen) return;
  IO::WrStr(Types::Text{a, b.l});
  IO::WrLn();
}

}  // namespace Log
