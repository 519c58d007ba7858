// The engine's output channel.
//
// Every line of the system goes through Trace (standard output) or
// TraceError (standard error); both also copy the text to the log stream
// when one is open.  The formatted text is written as it is: it is never
// used as a format a second time, so user text containing '%' is safe.
#pragma once

#include <cstddef>
#include <cstdio>

#include "chess.h"

// Longest text one call prints; longer output is cut.
constexpr size_t TRACE_BUFFER_CHARS = 8192;

void Trace(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// A line of a protocol that allows no other text on standard output (UCI):
// written to standard output (and the log) whatever the free-text mode.
void TraceProtocol(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void TraceError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void TraceToLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// What Trace does with its text.  TRACE_TEXT_SHOWN: standard output (the
// console and xboard).  Under UCI standard output carries only the
// protocol's lines: TRACE_TEXT_LOG_ONLY sends the free text to the log
// alone, TRACE_TEXT_INFO_STRING (the interface asked for "debug on") also
// to standard output, each non-empty line as "info string <line>".
// TraceProtocol and TraceError are not affected.  Any thread may print
// while the main thread changes the mode.
enum TRACE_TEXT_MODE { TRACE_TEXT_SHOWN, TRACE_TEXT_LOG_ONLY, TRACE_TEXT_INFO_STRING };
void SetTraceTextMode(TRACE_TEXT_MODE eMode);
TRACE_TEXT_MODE GetTraceTextMode();

// The log stream: closed unless --logfile names a file.  Opened and closed
// only by the main thread during start-up and cleanup; a lock keeps a
// thread that prints during shutdown from writing to a stream being closed.
// The first write that fails (a full disk, /dev/full) is reported once on
// standard error, and the stream is closed: the engine goes on without it.
FLAG OpenLogStream(const char* szFileName);
void CloseLogStream();
void FlushLogStream();
FLAG IsLogStreamOpen();

// A routine that looks at the start of each line printed to standard
// output (the whole line when one call prints it) and returns a prefix to
// print before it, or nullptr.  The protocols install one: xboard's debug
// feature marks the engine's diagnostic lines with "# " so that the
// interface never reads them as commands.  The log stream gets the same
// text.  nullptr (the default) prints every line as it is.  Installed by
// the main thread; a line's start is tracked per thread.
typedef const char* (*TRACE_LINE_PREFIX)(const char* szLineStart);
void SetTraceLinePrefix(TRACE_LINE_PREFIX pPrefix);

// Sink for tests: when set, Trace/TraceError text is appended here as well
// (after the real streams).  Only unit tests install one, from their main
// thread; the pointer is atomic because any thread may print meanwhile.
// The sink itself must take what several threads hand it at once.
typedef void (*TRACE_SINK)(const char* szText, FLAG fError);
void SetTraceSink(TRACE_SINK pSink);

// Flushes standard output, standard error and the log stream, then ends the
// process at once with the given status (-1 gives 255).  No cleanup runs and
// no other thread is waited for: used by the panic report, --help and the
// end of batch input.
[[noreturn]] void ExitWithoutCleanup(int iStatus);
