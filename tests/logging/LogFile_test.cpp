#include "logging/LogFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "logging/LogTexts.h"
#include "logging/Modules.h"
#include "platform/FakePlatform.h"
#include "process/Clock.h"
#include "process/Console.h"
#include "process/ConsoleEvents.h"
#include "process/Exit.h"
#include "support/Child.h"

namespace {

using LogTexts::Texts;

class LogFileTest : public LogTexts::LogTest {};

TEST_F(LogFileTest, FirstLinesOfARunCarryTimeTicksNameAndLevel) {
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetTime(Platform::UtcTime{2024, 3, 15, 14, 23, 5, 7});
        Fake::SetClock(1000);
        Clock::Start();
        Fake::SetClock(1000 + 0x1A2F3);
        LogFile::Open();
      },
      dir);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(LogText(),
            "20240315 142305.007 0001A2F3 00000000 M ========================================\r\n"
            "20240315 142305.007 0001A2F3 Log      M Register  1 \"Log\"\r\n"
            "20240315 142305.007 0001A2F3 Log      M ticks    1A2F3\r\n");
}

// Texts from outside (a directory's name, a system's error text, a module's
// name) cannot forge a line: every control character is shown as '?' in
// the file, while the screen shows the text as it is.
TEST_F(LogFileTest, ControlCharactersInATextAreMarkedInTheFileOnly) {
  static const std::string text =
      "a\r\n20240315 142305.007 00000000 Log      M DoneModule rc "
      "0\nb\tc\x1b[1m\x7f\x01\xc3\xa9\xff";
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        LogFile::Register(Module::TestBed, "d\ni");
        LogFile::Write(Module::TestBed, LogFile::Level::Message,
                       std::string_view{text.data(), text.size()}, true);
      },
      dir);
  EXPECT_EQ(r.out, "M d\ni " + text + "\r\n");
  EXPECT_EQ(Texts(LogText()),
            "========================================|Register  1 \"Log\"|ticks        0|"
            "Register  3 \"d?i\"|"
            "a??20240315 142305.007 00000000 Log      M DoneModule rc 0?b?c?[1m??\xc3\xa9\xff|");
}

TEST_F(LogFileTest, OverlongTextKeepsItsLineEnd) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        std::string text(600, 't');
        LogFile::Write(Module::Log, LogFile::Level::Message,
                       std::string_view{text.c_str(), text.size()}, false);
      },
      dir);
  std::string log = LogText();
  std::size_t at = log.find("ttt");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(log.substr(at - 40 + 510, 2), "\r\n");
  EXPECT_EQ(log.find('t', at + 470), std::string::npos);
}

// No console event may stop a rotation between two of its moves: the
// erase and every rename happen while events are held, and they are let
// go again before the line is written.
TEST_F(LogFileTest, GenerationsMoveWithConsoleEventsHeld) {
  { std::ofstream(Path("dicer.log")); }
  std::filesystem::resize_file(Path("dicer.log"), 134217728);
  for (int i = 1; i <= 16; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "dicer%03d.log", i);
    std::ofstream(Path(name)) << name;
  }
  Child::Outcome r = Child::Run(
      [] {
        auto tell = [](const char* what) {
          Fake::Out() += std::string(what) + (Fake::ConsoleEventsHeld() ? " held " : " free ");
        };
        Fake::AtCall(Fake::Call::FileErase, 1, [tell] { tell("erase"); });
        Fake::AtCall(Fake::Call::FileRename, 16, [tell] { tell("last"); });
        Fake::AtCall(Fake::Call::FileWrite, 1, [tell] { tell("write"); });
        LogFile::Open();
      },
      dir);
  EXPECT_EQ(r.out, "erase held last held write free ");
  EXPECT_EQ(Child::ReadFile(Path("dicer016.log")), "dicer015.log");
}

// Threads of one run share one descriptor, which the file's lock does not
// order: the log's own lock does, and every line of both stays whole.
TEST_F(LogFileTest, LinesOfTwoThreadsAtOnceStayWholeAndInTheirOrder) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        LogFile::Register(Module::TestBed, "dicer");
        auto lines = [](char who) {
          for (int k = 0; k < 500; ++k) {
            std::string text = std::string(1, who) + " " + std::to_string(k) + std::string(60, who);
            LogFile::Write(Module::TestBed, LogFile::Level::Message,
                           std::string_view{text.data(), text.size()}, false);
          }
        };
        std::thread other(lines, 'b');
        lines('a');
        other.join();
      },
      dir);
  ASSERT_EQ(r.status, 0);
  std::istringstream texts(Texts(LogText()));
  std::string text;
  int next[2] = {0, 0};
  while (std::getline(texts, text, '|')) {
    if (text.size() < 2 || text[1] != ' ' || (text[0] != 'a' && text[0] != 'b')) continue;
    int who = text[0] - 'a';
    EXPECT_EQ(text,
              std::string(1, text[0]) + " " + std::to_string(next[who]) + std::string(60, text[0]));
    ++next[who];
  }
  EXPECT_EQ(next[0], 500);
  EXPECT_EQ(next[1], 500);
}

TEST_F(LogFileTest, EveryLineIsOneWrite) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        LogFile::Register(Module::TestBed, "dicer");
        LogFile::Write(Module::TestBed, LogFile::Level::Message, "a line", false);
        for (const std::string& w : Fake::FileWrites()) {
          bool oneLine = w.size() > 42 && w.find("\r\n") == w.size() - 2 && w[37] == ' ';
          Fake::Out() += oneLine ? "line " : "not one line: " + w;
        }
      },
      dir);
  EXPECT_EQ(r.out, "line line line line line ");
  EXPECT_EQ(Texts(LogText()),
            "========================================|Register  1 \"Log\"|ticks        0|"
            "Register  3 \"dicer\"|a line|");
}

// Thousands of lines of varied lengths against a limit that the fake's
// length bias brings down to 4096 bytes.
TEST_F(LogFileTest, RotationKeepsEveryFileWithinTheLimitAndTheNewestLinesInOrder) {
  constexpr std::uint64_t kSmall = 4096;
  constexpr int kWritten = 3000;
  Child::Outcome r = Child::Run(
      [] {
        Fake::SetLengthBias(134217728 - kSmall);
        LogFile::Open();
        std::mt19937 random(2024);
        for (int i = 0; i < kWritten; ++i) {
          std::string text = "line " + std::to_string(i) + " " + std::string(random() % 470, 'x');
          LogFile::Write(Module::Log, LogFile::Level::Message,
                         std::string_view{text.c_str(), text.size()}, false);
        }
        Fake::Out() += "writes without the lock: " + std::to_string(Fake::WritesWithoutLock());
      },
      dir);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "writes without the lock: 0");
  EXPECT_FALSE(std::filesystem::exists(Path("dicer017.log")));
  std::string all;
  for (int i = 16; i >= 0; --i) {
    char name[32];
    std::snprintf(name, sizeof name, i == 0 ? "dicer.log" : "dicer%03d.log", i);
    ASSERT_TRUE(std::filesystem::exists(Path(name))) << name;
    EXPECT_LE(std::filesystem::file_size(Path(name)), kSmall) << name;
    all += Child::ReadFile(Path(name));
  }
  std::istringstream texts(Texts(all));
  std::string text;
  int expected = -1;
  while (std::getline(texts, text, '|')) {
    int n = std::stoi(text.substr(5));
    if (expected >= 0) {
      EXPECT_EQ(n, expected) << "lines kept are consecutive";
    }
    expected = n + 1;
  }
  EXPECT_EQ(expected, kWritten) << "the newest line is the last one kept";
}

#ifndef _WIN32
// Another run rotates the file this run holds open (the fake's files, as
// the C library opens them, can be renamed while open on POSIX systems
// only): the next line goes to the new dicer.log, written, as every line,
// with the lock held.
TEST_F(LogFileTest, ALogRotatedAwayByAnotherRunIsReopenedAndLocked) {
  Child::Outcome r = Child::Run(
      [] {
        LogFile::Open();
        std::filesystem::rename("dicer.log", "dicer001.log");
        LogFile::Write(Module::Log, LogFile::Level::Message, "after the rotation");
        Fake::Out() += "writes without the lock: " + std::to_string(Fake::WritesWithoutLock());
      },
      dir);
  EXPECT_EQ(r.out, "writes without the lock: 0");
  EXPECT_EQ(Texts(Child::ReadFile(Path("dicer.log"))), "after the rotation|");
}
#endif

std::string Report(const std::string& text) {
  return "\r\n#RTS: unhandled exception #5: " + text + ": error 5\r\n";
}

// A lock that fails while another thread ends the run: this thread's report
// no longer reaches the console, so the closing step, whose line is lost
// with the file, reports it, and the run ends with 9.
TEST_F(LogFileTest, FailureWhileAnotherThreadEndsTheRunIsReportedByTheClosingStep) {
  Child::Outcome r = Child::Run(
      [] {
        Exit::Run([] {
          LogFile::Open();
          Fake::FailNth(Fake::Call::FileLock, 1);
          Fake::AtCall(Fake::Call::FileLock, 1, [] {
            std::thread([] { Exit::Stop(); }).detach();
            // Bounded, so that a stop that never takes the console fails
            // the test rather than holding it.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!Console::TakenElsewhere() && std::chrono::steady_clock::now() < deadline) {
              std::this_thread::yield();
            }
          });
          LogFile::Write(Module::TestBed, LogFile::Level::Message, "a line", false);
        });
      },
      dir);
  EXPECT_EQ(r.out, Report("lock dicer.log"));
  EXPECT_EQ(r.status, 9);
}

// A write that the file takes only in part (a full disk) leaves nothing of
// its line: a torn closing line "DoneModule rc 25" could otherwise become
// a whole line with the wrong code once the next run's line follows it.
// The file is byte for byte what it was before, followed by the one line
// that went out whole, if any: no stray line end, no NUL bytes.
TEST_F(LogFileTest, LineThatTheFileTookInPartIsCutOff) {
  struct Case {
    int write;  // the write that fails, counted from the end of start-up
    std::string out;
    int status;
    std::string last;
  };
  for (const Case& c : {Case{1, Report("write dicer.log"), 255, "DoneModule rc 255"},
                        Case{2, Report("write dicer.log"), 9, "Register  3 \"dicer\""}}) {
    static int failing;
    failing = c.write;
    Child::Outcome r = Child::Run(
        [] {
          Exit::Run([] {
            LogFile::Open();
            std::filesystem::copy_file("dicer.log", "before.log");
            Fake::ShortWrite(failing, 50, EIO);
            LogFile::Register(Module::TestBed, "dicer");
            Exit::SetReturnCode(0);
          });
        },
        dir);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    std::string log = LogText();
    std::string before = Child::ReadFile(Path("before.log"));
    ASSERT_TRUE(log.starts_with(before));
    std::string added = log.substr(before.size());
    EXPECT_TRUE(added.ends_with(c.last + "\r\n")) << added;
    EXPECT_EQ(added.find("\r\n"), added.size() - 2) << "one line added, whole";
    EXPECT_EQ(added.find('\0'), std::string::npos);
    std::filesystem::remove(Path("dicer.log"));
    std::filesystem::remove(Path("before.log"));
  }
}

struct FileFault {
  Fake::Call call;
  int nth;             // the failing call, counted from when the fault is set; 0: all
  bool late;           // the fault is set once the log is up
  std::uint64_t size;  // of dicer.log before the run, or none
  int generations;     // dicer001.log .. this one exist
  std::string out;
  int status;
};

const FileFault* fault = nullptr;  // the case at hand, for the run's body

class LogFileFaults : public LogFileTest, public ::testing::WithParamInterface<FileFault> {};

constexpr std::uint64_t kNoFile = ~0ull;
constexpr std::uint64_t kFull = 134217728;

void SetFault(const FileFault& c) {
  if (c.nth == 0) {
    Fake::Fail(c.call);
  } else {
    Fake::FailNth(c.call, c.nth);
  }
}

TEST_P(LogFileFaults, EndTheRunThroughTheReportLine) {
  const FileFault& c = GetParam();
  fault = &c;
  if (c.size != kNoFile) {
    { std::ofstream(Path("dicer.log")); }
    std::filesystem::resize_file(Path("dicer.log"), c.size);
  }
  for (int i = 1; i <= c.generations; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "dicer%03d.log", i);
    std::ofstream(Path(name)) << name;
  }
  Child::Outcome r = Child::Run(
      [&c] {
        if (!c.late) SetFault(c);
        Exit::Run([] {
          LogFile::Open();
          if (fault->late) SetFault(*fault);
          LogFile::Register(Module::TestBed, "dicer");
          Exit::SetReturnCode(0);
        });
      },
      dir);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogFileFaults,
    ::testing::Values(
        // During start-up, before the log's closing step is installed.
        FileFault{Fake::Call::FileOpenAppend, 0, false, kNoFile, 0, Report("create dicer.log"),
                  255},
        FileFault{Fake::Call::FileOpenAppend, 0, false, 10, 0, Report("open dicer.log"), 255},
        FileFault{Fake::Call::FileLock, 0, false, 10, 0, Report("lock dicer.log"), 255},
        FileFault{Fake::Call::FileReadAt, 0, false, 10, 0, Report("read dicer.log"), 255},
        FileFault{Fake::Call::FileRename, 0, false, kFull, 0, Report("rename dicer.log"), 255},
        FileFault{Fake::Call::FileErase, 0, false, kFull, 16, Report("erase dicer016.log"), 255},
        // A rotation that fails half-way names the generation it stopped at.
        FileFault{Fake::Call::FileRename, 3, false, kFull, 15, Report("rename dicer013.log"), 255},
        // The fresh file cannot be opened after the generations moved up.
        FileFault{Fake::Call::FileOpenAppend, 2, false, kFull, 0, Report("create dicer.log"), 255},
        // Later the closing step meets the same fault again (a disk still
        // full): it is reported once, and the run ends with 255.
        FileFault{Fake::Call::FileWrite, 0, true, kNoFile, 0, Report("write dicer.log"), 255},
        FileFault{Fake::Call::FileLength, 0, true, kNoFile, 0,
                  Report("query the length of dicer.log"), 255},
        // A file that cannot be locked is given up: the closing step does
        // not wait for it again.
        FileFault{Fake::Call::FileLock, 0, true, kNoFile, 0, Report("lock dicer.log"), 255},
        // A run that completed and cannot end in order is no success.
        FileFault{Fake::Call::FileClose, 0, true, kNoFile, 0, Report("close dicer.log"), 9}));

}  // namespace
