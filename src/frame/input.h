// The input system: an input thread reads standard input and queues the
// lines; the main thread takes them one at a time, both when it waits for a
// command and from inside its search.
//
// The queue is a doubly linked list of owned lines guarded by one spin lock,
// with a counting semaphore (maximum 1) that is signalled while the queue is
// not empty.  The input thread is the only producer besides the main
// thread's own PushNewInput calls (initial commands, scripts); the main
// thread is the only consumer.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "chess.h"

// Lines waiting in the queue.  Changed only under the queue lock; the
// search's poll reads it without the lock (a stale value costs one extra or
// one late poll).
extern std::atomic<INT> PendingInputEvents;

// Set once a queued line begins with "quit" (or once input has ended and the
// queue is empty, see ReadNextInput); never cleared.  It stops a running
// search at once; the lines queued before the "quit" line are still served
// (a script piped in with a final "quit" must not lose its commands), the
// pieces after it are never queued.
extern std::atomic<FLAG> g_fExitProgram;

// The engine should quit now: the exit flag is set and no line queued before
// the "quit" line is left.
FLAG IsQuitDue();

// No more lines will come from standard input (it has ended, or the input
// thread could not be started); lines already queued are still served.
FLAG HasInputEnded();

// A line of standard input holds at most this many characters.
constexpr ULONG INPUT_PIECE_CHARS = 255;

// Reads one line (without its line feed) from pStream into szLine.  A line
// longer than INPUT_PIECE_CHARS is read to its end and refused as a whole
// (INPUT_LINE_TOO_LONG, szLine holding its start): its tail must never be
// served as a line of its own.  A carriage return that does not fit is
// still the line's end.  INPUT_LINE_END at the end of the stream.
enum INPUT_LINE_STATUS { INPUT_LINE_READ, INPUT_LINE_TOO_LONG, INPUT_LINE_END };
INPUT_LINE_STATUS ReadInputLine(FILE* pStream, char (&szLine)[INPUT_PIECE_CHARS + 1]);

// The same with the line in *psLine and at most uMaxChars characters kept.
INPUT_LINE_STATUS ReadInputLine(FILE* pStream, size_t uMaxChars, std::string* psLine);

// UCI's input: a line may hold a whole game ("position startpos moves
// ..."), up to UCI_INPUT_LINE_CHARS characters, and a semicolon is part of
// the text (a list of tablebase folders), not a line break.  Set once, by
// the main thread when the engine turns to UCI: the input thread applies
// it to each line it has read to its end.
constexpr size_t UCI_INPUT_LINE_CHARS = 1u << 20;
void UseUciInputRules();

// A line beginning (after white space) with "#" or "//": it prints nothing
// and changes nothing, whatever its length.
bool IsCommentLine(std::string_view sLine);

// A line taken from the queue; freed when it goes out of scope.
struct INPUT_TEXT_DELETER {
  void operator()(char* szText) const { SystemFreeMemory(szText); }
};
typedef std::unique_ptr<char, INPUT_TEXT_DELETER> OWNED_TEXT;

// Makes the standard streams unbuffered, creates the queue-not-empty
// semaphore (without one, readers poll every 100 ms), empties the queue and
// queues the --command text, if any.
void _InitInputSystemCommonCode();

// The common part, then the input thread.  If the thread cannot be started
// no more input will come: the queued commands are served and the engine
// then ends as after "quit".
void InitInputSystemWithThread();

// The common part without an input thread: only the --command text is ever
// served.  Without one this is a panic.
void InitInputSystemInBatchMode();

// The input thread: reads standard input until end of file or "quit".  At
// end of file the lines still queued stay queued and are served.
ULONG InputThreadEntry(ULONG uUnused);

// At shutdown (main thread): deletes the queue's semaphore, then joins the
// input thread when it has left its read loop (it read "quit" or the end of
// input).  Otherwise it is blocked reading a console that another source
// told to quit; it is left to the process exit, and touches only what is
// never freed (the queue, the platform's registry, the output streams).
void ShutdownInputSystem();

// Appends the text to the queue, split at every semicolon outside double
// quotes.  A piece beginning (after white space) with "quit" in any case
// sets g_fExitProgram, and the pieces after it are not queued.  Every piece
// keeps dReadTime, the SystemTimeStamp at which the input thread read the
// text; 0 for text the engine queues itself (the --command text, scripts),
// whose time counts from when it is served.
void PushNewInput(const char* szText, double dReadTime = 0);

// Blocks until a non-empty line is queued, removes it and returns it, with
// its read time in *pdReadTime when given.  Returns nothing once the quit
// is due (IsQuitDue), and nothing (setting g_fExitProgram, so the engine
// ends as after "quit") once input has ended and the queue is empty.
OWNED_TEXT ReadNextInput(double* pdReadTime = nullptr);

// The head line without removing it, or nullptr; never blocks.  The text
// stays owned by the queue.  Its read time goes to *pdReadTime when given.
// Only the main thread may call this.
const char* PeekNextInput(double* pdReadTime = nullptr);

// Removes the head line if it is still szExamined (a text returned by
// PeekNextInput); never waits.
void RemoveExaminedInput(const char* szExamined);

// No more lines will come (standard input has ended, or no input thread
// could be started): the semaphore stays signalled so that no reader
// blocks again.
void _MarkInputEnded();

// Frees every queued line, deletes the semaphore and clears the counters
// and flags, as before _InitInputSystemCommonCode.  For tests.
void _ResetInputSystem();
