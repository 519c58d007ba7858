/*
 * Formats printf-style messages into a bounded buffer on the caller's stack and copies the
 * finished text to the log, a standard stream and an optional sink, in that order; the log-only
 * variant skips the last two. All writers share one log pointer: opening a file starts the copies,
 * closing it stops them, and console output continues either way.
 */
#include "frame/trace.h"

#include <cstdarg>
#include <cstring>

namespace {

// The log stream belongs to the main thread: opened at start-up, closed at
// cleanup.  Other threads only write to it.
FILE* g_pLogStream = nullptr;
TRACE_SINK g_pTraceSink = nullptr;

// Formats into a zero-filled buffer of TRACE_BUFFER_CHARS; longer output is
// cut at TRACE_BUFFER_CHARS - 1 characters.
void FormatInto(char (&szBuffer)[TRACE_BUFFER_CHARS], const char* szFormat, va_list args) {
  memset(szBuffer, 0, sizeof(szBuffer));
  vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
}

void WriteText(FILE* pStream, const char* szText) { fputs(szText, pStream); }

}  // namespace

void Trace(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  // The log copy is not flushed here, so it may reach the file only at a later flush or close.
  if (g_pLogStream) WriteText(g_pLogStream, szBuffer);
  WriteText(stdout, szBuffer);
  fflush(stdout);
  if (g_pTraceSink) g_pTraceSink(szBuffer, FALSE);
}

void TraceError(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  if (g_pLogStream) {
    WriteText(g_pLogStream, szBuffer);
    fflush(g_pLogStream);
  }
  WriteText(stderr, szBuffer);
  fflush(stderr);
  if (g_pTraceSink) g_pTraceSink(szBuffer, TRUE);
}

void TraceToLog(const char* szFormat, ...) {
  // Tested before formatting, so a call without a log costs almost nothing.
  if (!g_pLogStream) return;
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  WriteText(g_pLogStream, szBuffer);
  fflush(g_pLogStream);
}

FLAG OpenLogStream(const char* szFileName) {
  // An earlier stream is closed first so its handle does not leak; if fopen then fails, logging
  // stays off.
  CloseLogStream();
  g_pLogStream = fopen(szFileName, "a");
  return g_pLogStream != nullptr;
}

void CloseLogStream() {
  if (g_pLogStream) {
    fclose(g_pLogStream);
    // The null pointer makes a second close do nothing.
    g_pLogStream = nullptr;
  }
}

void FlushLogStream() {
  if (g_pLogStream) fflush(g_pLogStream);
}

FLAG IsLogStreamOpen() { return g_pLogStream != nullptr; }

void SetTraceSink(TRACE_SINK pSink) { g_pTraceSink = pSink; }
