#include "base/trace.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

// The log stream belongs to the main thread: opened at start-up, closed at
// cleanup.  Other threads only write to it, under g_LogLock.
FILE* g_pLogStream = nullptr;
std::mutex g_LogLock;
std::atomic<TRACE_SINK> g_pTraceSink{nullptr};
std::atomic<TRACE_TEXT_MODE> g_eTextMode{TRACE_TEXT_SHOWN};

// Formats into a zero-filled buffer of TRACE_BUFFER_CHARS; longer output is
// cut at TRACE_BUFFER_CHARS - 1 characters.
void FormatInto(char (&szBuffer)[TRACE_BUFFER_CHARS], const char* szFormat, va_list args) {
  memset(szBuffer, 0, sizeof(szBuffer));
  vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
}

void WriteText(FILE* pStream, const char* szText) { fputs(szText, pStream); }

void WriteLog(const char* szText, bool fFlush) {
  std::lock_guard<std::mutex> guard(g_LogLock);
  if (!g_pLogStream) return;
  WriteText(g_pLogStream, szText);
  if (fFlush) fflush(g_pLogStream);
}

void ShowText(const char* szText) {
  WriteText(stdout, szText);
  fflush(stdout);
  if (const TRACE_SINK pSink = g_pTraceSink.load()) pSink(szText, FALSE);
}

// Free text as "info string" lines, one write each so that lines of other
// threads do not break into them; empty lines are dropped.
void ShowAsInfoStrings(const char* szText) {
  constexpr char PREFIX[] = "info string ";
  char szLine[sizeof(PREFIX) + TRACE_BUFFER_CHARS];
  const char* p = szText;
  while (*p != '\0') {
    const char* pEnd = strchr(p, '\n');
    const size_t uLength = pEnd ? static_cast<size_t>(pEnd - p) : strlen(p);
    size_t uShown = uLength;
    while (uShown > 0 && (p[uShown - 1] == '\r' || p[uShown - 1] == ' ')) uShown--;
    if (uShown > 0) {
      snprintf(szLine, sizeof(szLine), "%s%.*s\n", PREFIX, static_cast<int>(uShown), p);
      ShowText(szLine);
    }
    p += uLength;
    if (*p == '\n') p++;
  }
}

}  // namespace

void SetTraceTextMode(TRACE_TEXT_MODE eMode) { g_eTextMode.store(eMode); }
TRACE_TEXT_MODE GetTraceTextMode() { return g_eTextMode.load(); }

void Trace(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  WriteLog(szBuffer, false);
  switch (g_eTextMode.load()) {
    case TRACE_TEXT_SHOWN:
      ShowText(szBuffer);
      break;
    case TRACE_TEXT_INFO_STRING:
      ShowAsInfoStrings(szBuffer);
      break;
    default:
      break;
  }
}

void TraceProtocol(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  WriteLog(szBuffer, false);
  ShowText(szBuffer);
}

void TraceError(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  WriteLog(szBuffer, true);
  WriteText(stderr, szBuffer);
  fflush(stderr);
  if (const TRACE_SINK pSink = g_pTraceSink.load()) pSink(szBuffer, TRUE);
}

void TraceToLog(const char* szFormat, ...) {
  if (!IsLogStreamOpen()) return;
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  WriteLog(szBuffer, true);
}

FLAG OpenLogStream(const char* szFileName) {
  CloseLogStream();
  FILE* pStream = fopen(szFileName, "a");
  std::lock_guard<std::mutex> guard(g_LogLock);
  g_pLogStream = pStream;
  return pStream != nullptr;
}

void CloseLogStream() {
  std::lock_guard<std::mutex> guard(g_LogLock);
  if (g_pLogStream) {
    fclose(g_pLogStream);
    g_pLogStream = nullptr;
  }
}

void FlushLogStream() {
  std::lock_guard<std::mutex> guard(g_LogLock);
  if (g_pLogStream) fflush(g_pLogStream);
}

FLAG IsLogStreamOpen() {
  std::lock_guard<std::mutex> guard(g_LogLock);
  return g_pLogStream != nullptr;
}

void ExitWithoutCleanup(int iStatus) {
  fflush(stdout);
  fflush(stderr);
  FlushLogStream();
  _exit(iStatus & 0xFF);
}

void SetTraceSink(TRACE_SINK pSink) { g_pTraceSink.store(pSink); }
