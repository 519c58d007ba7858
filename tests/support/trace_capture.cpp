#include "trace_capture.h"

#include "frame/trace.h"

namespace {

std::string g_sCaptured;

void AppendToCapture(const char* szText, FLAG) { g_sCaptured += szText; }

}  // namespace

TRACE_CAPTURE::TRACE_CAPTURE() {
  g_sCaptured.clear();
  SetTraceSink(AppendToCapture);
}

TRACE_CAPTURE::~TRACE_CAPTURE() { SetTraceSink(nullptr); }

const std::string& TRACE_CAPTURE::Text() const { return g_sCaptured; }

size_t TRACE_CAPTURE::Count(const std::string& sNeedle) const {
  size_t uCount = 0;
  for (size_t i = g_sCaptured.find(sNeedle); i != std::string::npos;
       i = g_sCaptured.find(sNeedle, i + 1)) {
    uCount++;
  }
  return uCount;
}

void TRACE_CAPTURE::Clear() { g_sCaptured.clear(); }
