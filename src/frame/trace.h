// The engine's output channel and its fatal-error report.
//
// Every line of the system goes through Trace (standard output) or
// TraceError (standard error); both also copy the text to the log stream
// when one is open.  The formatted text is written as it is: it is never
// used as a format a second time, so user text containing '%' is safe.
#pragma once

#include <cstdint>
#include <cstdio>

#include "chess.h"

// Longest text one call prints; longer output is cut.
constexpr size_t TRACE_BUFFER_CHARS = 8192;

void Trace(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void TraceError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void TraceToLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// The log stream: closed unless --logfile names a file.  Opened and closed
// only by the main thread during start-up and cleanup; a lock keeps a
// thread that prints during shutdown from writing to a stream being closed.
FLAG OpenLogStream(const char* szFileName);
void CloseLogStream();
void FlushLogStream();
FLAG IsLogStreamOpen();

// Sink for tests: when set, Trace/TraceError text is appended here as well
// (after the real streams).  Only unit tests install one.
typedef void (*TRACE_SINK)(const char* szText, FLAG fError);
void SetTraceSink(TRACE_SINK pSink);

void Banner();

// Flushes standard output, standard error and the log stream, then ends the
// process at once with the given status (-1 gives 255).  No cleanup runs and
// no other thread is waited for: used by the panic report, --help and the
// end of batch input.
[[noreturn]] void ExitWithoutCleanup(int iStatus);

// Ends the process with the panic report.  The three values are a move, a
// text pointer, a number or an address depending on the raising site.
[[noreturn]] void Panic(ULONG uKind, const POSITION* pos, uintptr_t uValue1, uintptr_t uValue2,
                        uintptr_t uValue3, const char* szModule, ULONG uLine);

template <typename A, typename B, typename C>
[[noreturn]] inline void PanicWith(ULONG uKind, const POSITION* pos, A a, B b, C c,
                                   const char* szModule, ULONG uLine) {
  Panic(uKind, pos, (uintptr_t)a, (uintptr_t)b, (uintptr_t)c, szModule, uLine);
}

// Panic kinds.
constexpr ULONG PANIC_PARALLEL_SEARCH = 1;
constexpr ULONG PANIC_POSITION_CHECK = 2;
constexpr ULONG PANIC_SYSTEM_SERVICE = 3;
constexpr ULONG PANIC_IMPOSSIBLE_STATE = 4;
constexpr ULONG PANIC_MOVE_REFUSED = 6;
constexpr ULONG PANIC_SELF_CHECK = 7;
constexpr ULONG PANIC_GAME_OR_INPUT = 8;
constexpr ULONG PANIC_BAD_INPUT_FILE = 11;
