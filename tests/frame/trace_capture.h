// Collects what Trace and TraceError print while an instance is alive.
#pragma once

#include <string>

#include "frame/trace.h"

class TraceCapture {
 public:
  TraceCapture() {
    Out().clear();
    Err().clear();
    SetTraceSink(&Sink);
  }
  ~TraceCapture() { SetTraceSink(nullptr); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::string& out() const { return Out(); }
  const std::string& err() const { return Err(); }
  void clear() {
    Out().clear();
    Err().clear();
  }

 private:
  // The sink is a static function with no instance to write to, so the text lives in static
  // buffers shared by every capture. Keep one alive at a time: a new one empties both buffers, and
  // either destructor removes the sink.
  static std::string& Out() {
    static std::string s;
    return s;
  }
  static std::string& Err() {
    static std::string s;
    return s;
  }
  static void Sink(const char* szText, FLAG fError) { (fError ? Err() : Out()) += szText; }
};
