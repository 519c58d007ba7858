/*
 * Checks what the trace calls print: the cut at the buffer size, arguments shown literally, and
 * the text modes. Each test compares exact strings caught by a TRACE_CAPTURE.
 */
#include "base/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/trace_capture.h"

namespace {

TEST(Trace, LongOutputIsCutAt8191Characters) {
  TRACE_CAPTURE capture;
  const std::string sLong(10000, 'x');
  Trace("%s", sLong.c_str());
  EXPECT_EQ(capture.Out(), std::string(TRACE_BUFFER_CHARS - 1, 'x'));
  capture.Clear();
  TraceError("<%s>", sLong.c_str());
  // The leading < takes one of the 8191 places, so 8190 x's follow and the closing > is lost.
  EXPECT_EQ(capture.Err(), "<" + std::string(TRACE_BUFFER_CHARS - 2, 'x'));
  EXPECT_EQ(capture.Out(), "");
}

TEST(Trace, UserTextWithPercentSignsIsPrintedUnchanged) {
  TRACE_CAPTURE capture;
  Trace("Unknown: \"%s\"\n", "%s%n%x%%");
  EXPECT_EQ(capture.Out(), "Unknown: \"%s%n%x%%\"\n");
}

// Under UCI free text leaves standard output, or comes as "info string"
// lines; the protocol's own lines are shown in every mode.
TEST(Trace, FreeTextModes) {
  struct Case {
    TRACE_TEXT_MODE eMode;
    const char* szExpected;
  };
  const Case cases[] = {
      {TRACE_TEXT_SHOWN, "one\n\ntwo  \r\nthree" "bestmove e2e4\n"},
      {TRACE_TEXT_LOG_ONLY, "bestmove e2e4\n"},
      {TRACE_TEXT_INFO_STRING, "info string one\ninfo string two\ninfo string three\nbestmove e2e4\n"},
  };
  for (const Case& c : cases) {
    TRACE_CAPTURE capture;
    SetTraceTextMode(c.eMode);
    // As info strings, the empty line, the trailing blanks and the \r vanish, and the unfinished
    // last line gets its newline before bestmove.
    Trace("one\n\ntwo  \r\nthree");
    TraceProtocol("bestmove %s\n", "e2e4");
    SetTraceTextMode(TRACE_TEXT_SHOWN);
    EXPECT_EQ(capture.Out(), c.szExpected) << c.eMode;
  }
}

}  // namespace
