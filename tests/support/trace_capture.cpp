/*
 * Collects trace output in file-wide strings fed by a callback. The constructor empties them and
 * installs the callback, the destructor takes it out, and since instances share the strings, their
 * lifetimes must not overlap. A mutex guards appending and clearing.
 */
#include "support/trace_capture.h"

#include <mutex>

#include "base/trace.h"

namespace {

// Other threads of a test (the input thread, say) may print while one
// captures.
std::mutex g_CaptureLock;
std::string g_sAll, g_sOut, g_sErr;

void AppendToCapture(const char* szText, FLAG fError) {
  std::lock_guard<std::mutex> guard(g_CaptureLock);
  g_sAll += szText;
  (fError ? g_sErr : g_sOut) += szText;
}

}  // namespace

TRACE_CAPTURE::TRACE_CAPTURE() {
  Clear();
  SetTraceSink(AppendToCapture);
}

TRACE_CAPTURE::~TRACE_CAPTURE() { SetTraceSink(nullptr); }

const std::string& TRACE_CAPTURE::Text() const { return g_sAll; }
const std::string& TRACE_CAPTURE::Out() const { return g_sOut; }
const std::string& TRACE_CAPTURE::Err() const { return g_sErr; }

size_t TRACE_CAPTURE::Count(const std::string& sNeedle) const {
  size_t uCount = 0;
  // Stepping on by one character counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t i = g_sAll.find(sNeedle); i != std::string::npos; i = g_sAll.find(sNeedle, i + 1)) uCount++;
  return uCount;
}

void TRACE_CAPTURE::Clear() {
  std::lock_guard<std::mutex> guard(g_CaptureLock);
  g_sAll.clear();
  g_sOut.clear();
  g_sErr.clear();
}
