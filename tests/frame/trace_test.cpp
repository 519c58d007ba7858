/*
 * Checks through a capture that overlong trace text is cut and that percent signs in an argument
 * are not read as formats.
 */
#include "frame/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "trace_capture.h"

namespace {

TEST(Trace, LongOutputIsCutAt8191Characters) {
  TraceCapture capture;
  const std::string sLong(10000, 'x');
  Trace("%s", sLong.c_str());
  EXPECT_EQ(capture.out(), std::string(TRACE_BUFFER_CHARS - 1, 'x'));
  capture.clear();
  TraceError("<%s>", sLong.c_str());
  // The "<" uses one of the 8191 places, leaving 8190 for x.
  EXPECT_EQ(capture.err(), "<" + std::string(TRACE_BUFFER_CHARS - 2, 'x'));
  EXPECT_EQ(capture.out(), "");
}

TEST(Trace, UserTextWithPercentSignsIsPrintedUnchanged) {
  TraceCapture capture;
  Trace("Unknown: \"%s\"\n", "%s%n%x%%");
  EXPECT_EQ(capture.out(), "Unknown: \"%s%n%x%%\"\n");
}

}  // namespace
