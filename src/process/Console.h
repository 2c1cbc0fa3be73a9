// The console: standard output and standard error. Each call's bytes go
// out in one write, so that no complete line is lost when the process ends
// and lines of two threads never interleave.
#pragma once

#include <cstddef>
#include <string_view>

namespace Console {

enum class Stream { Out, Err };

// Writes the bytes in one write.
void Write(Stream stream, std::string_view bytes);
// Writes the text and a line end (CR LF), in one write where they fit a
// line of 512 characters.
void WriteLine(Stream stream, std::string_view text);

// From now on standard output carries data alone: every text written to it
// goes to standard error instead.
void KeepOutputForData();
// Writes the run's results to standard output in one write, as Write does,
// also while it carries data alone: CSV and JSON are such a run's data.
void WriteResults(std::string_view bytes);

// Writes data to standard output in one write, as it is, and tells in
// taken how many of its bytes the stream took. Returns 0, the error of a
// write that standard output did not take, or Platform::kReaderGone when
// its reader has gone. Data that another thread writes once the exit
// sequence has the console is dropped, and none of it is taken.
int WriteData(std::string_view bytes, std::size_t& taken);

// From now on only the calling thread's writes reach the console, each
// dropped when its stream takes no byte for a moment; the writes of every
// other thread are dropped. The exit sequence takes the console so when it
// begins, so that a run stopped from another thread prints nothing after
// its stop and its end never waits on a reader that does not read. A write
// of another thread that is still stuck on its stream when the moment has
// passed keeps that stream: the calling thread's writes to it are dropped.
void Reserve();

// The line of an interrupt that ends the process while the exit sequence
// runs on another thread: it goes out as the sequence's own do, at once
// and bounded, as nothing of this process follows it.
void WriteEnding(Stream stream, std::string_view bytes);

// Whether another thread has taken the console: the calling thread's lines,
// and so the report of an error it raises, no longer reach it.
bool TakenElsewhere();

// The error of the first write that standard output did not take, or 0. A
// reader that has gone away is no error: its lines are dropped.
int LostOutput();

}  // namespace Console
