#include "base/trace.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The log stream belongs to the main thread: opened at start-up, closed at
// cleanup.  Other threads only write to it, under g_LogLock.
FILE* g_pLogStream = nullptr;
std::mutex g_LogLock;
std::atomic<TRACE_SINK> g_pTraceSink{nullptr};
std::atomic<TRACE_LINE_PREFIX> g_pLinePrefix{nullptr};
// Whether this thread's next text starts a line.
thread_local bool g_fAtLineStart = true;

// The text with each line's prefix put before it; the line state carries
// over to the next call.
std::string WithLinePrefixes(const char* szText, TRACE_LINE_PREFIX pPrefix) {
  std::string s;
  for (const char* p = szText; *p != '\0';) {
    if (g_fAtLineStart) {
      if (const char* szPrefix = pPrefix(p)) s += szPrefix;
    }
    const char* pEnd = strchr(p, '\n');
    const size_t uLength = pEnd ? static_cast<size_t>(pEnd - p) + 1 : strlen(p);
    s.append(p, uLength);
    g_fAtLineStart = pEnd != nullptr;
    p += uLength;
  }
  return s;
}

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

}  // namespace

void Trace(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  FormatInto(szBuffer, szFormat, args);
  va_end(args);
  if (const TRACE_LINE_PREFIX pPrefix = g_pLinePrefix.load()) {
    const std::string sText = WithLinePrefixes(szBuffer, pPrefix);
    WriteLog(sText.c_str(), false);
    WriteText(stdout, sText.c_str());
    fflush(stdout);
    if (const TRACE_SINK pSink = g_pTraceSink.load()) pSink(sText.c_str(), FALSE);
    return;
  }
  WriteLog(szBuffer, false);
  WriteText(stdout, szBuffer);
  fflush(stdout);
  if (const TRACE_SINK pSink = g_pTraceSink.load()) pSink(szBuffer, FALSE);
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

void SetTraceLinePrefix(TRACE_LINE_PREFIX pPrefix) { g_pLinePrefix.store(pPrefix); }
