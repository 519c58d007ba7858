// Captures what the engine prints through Trace and TraceError while an
// instance lives.  One at a time; the text still reaches the real streams.
#pragma once

#include <string>

#include "chess.h"

class TRACE_CAPTURE {
 public:
  TRACE_CAPTURE();
  ~TRACE_CAPTURE();
  TRACE_CAPTURE(const TRACE_CAPTURE&) = delete;
  TRACE_CAPTURE& operator=(const TRACE_CAPTURE&) = delete;

  const std::string& Text() const;  // both streams, in the order printed
  const std::string& Out() const;   // Trace only (standard output)
  const std::string& Err() const;   // TraceError only (standard error)
  size_t Count(const std::string& sNeedle) const;  // occurrences in Text()
  void Clear();
};
