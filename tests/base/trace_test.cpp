/*
 * Captures both output streams to check that overlong trace text is cut to the buffer and that
 * percent signs in an argument are not read as a format.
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
  // The "<" uses one place, so one x fewer fits.
  EXPECT_EQ(capture.Err(), "<" + std::string(TRACE_BUFFER_CHARS - 2, 'x'));
  EXPECT_EQ(capture.Out(), "");
}

TEST(Trace, UserTextWithPercentSignsIsPrintedUnchanged) {
  TRACE_CAPTURE capture;
  Trace("Unknown: \"%s\"\n", "%s%n%x%%");
  EXPECT_EQ(capture.Out(), "Unknown: \"%s%n%x%%\"\n");
}

}  // namespace
