#include "base/trace.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The log stream belongs to the main thread: opened at start-up, closed at
// cleanup.  Other threads only write to it, under g_LogLock.
FILE* g_pLogStream = nullptr;
// The name the stream was opened on, for the report of a failed write.
std::string g_sLogName;
std::mutex g_LogLock;
std::atomic<TRACE_SINK> g_pTraceSink{nullptr};
std::atomic<TRACE_TEXT_MODE> g_eTextMode{TRACE_TEXT_SHOWN};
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

// A write to the log failed (a full disk, a device that takes nothing):
// said once on standard error, and the log is closed, so that the engine
// goes on without it instead of failing silently line after line.  Under
// g_LogLock.
void StopLoggingLocked(int iError) {
  fprintf(stderr, "Error (can't write to the logfile, logging stopped): \"%s\": %s\n", g_sLogName.c_str(),
          strerror(iError));
  fflush(stderr);
  fclose(g_pLogStream);
  g_pLogStream = nullptr;
}

void WriteLog(const char* szText, bool fFlush) {
  std::lock_guard<std::mutex> guard(g_LogLock);
  if (!g_pLogStream) return;
  errno = 0;
  bool fWritten = fputs(szText, g_pLogStream) >= 0;
  if (fFlush) fWritten = fflush(g_pLogStream) == 0 && fWritten;
  if (!fWritten || ferror(g_pLogStream)) StopLoggingLocked(errno != 0 ? errno : EIO);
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
  std::string sPrefixed;
  const char* szText = szBuffer;
  if (const TRACE_LINE_PREFIX pPrefix = g_pLinePrefix.load()) {
    sPrefixed = WithLinePrefixes(szBuffer, pPrefix);
    szText = sPrefixed.c_str();
  }
  WriteLog(szText, false);
  switch (g_eTextMode.load()) {
    case TRACE_TEXT_SHOWN:
      ShowText(szText);
      break;
    case TRACE_TEXT_INFO_STRING:
      ShowAsInfoStrings(szText);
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
  // Saves the formatting when no log is open; WriteLog tests again because the stream may close in
  // between.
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
  g_sLogName = szFileName;
  return pStream != nullptr;
}

void CloseLogStream() {
  std::lock_guard<std::mutex> guard(g_LogLock);
  if (g_pLogStream) {
    errno = 0;
    if (fflush(g_pLogStream) != 0 || ferror(g_pLogStream)) {
      StopLoggingLocked(errno != 0 ? errno : EIO);
      return;
    }
    fclose(g_pLogStream);
    g_pLogStream = nullptr;
  }
}

void FlushLogStream() {
  std::lock_guard<std::mutex> guard(g_LogLock);
  if (!g_pLogStream) return;
  errno = 0;
  if (fflush(g_pLogStream) != 0) StopLoggingLocked(errno != 0 ? errno : EIO);
}

FLAG IsLogStreamOpen() {
  std::lock_guard<std::mutex> guard(g_LogLock);
  return g_pLogStream != nullptr;
}

void ExitWithoutCleanup(int iStatus) {
  // _exit does not flush stdio buffers, so pending text would be lost without these calls.
  fflush(stdout);
  fflush(stderr);
  FlushLogStream();
  _exit(iStatus & 0xFF);
}

void SetTraceSink(TRACE_SINK pSink) { g_pTraceSink.store(pSink); }

void SetTraceLinePrefix(TRACE_LINE_PREFIX pPrefix) { g_pLinePrefix.store(pPrefix); }
