/*
 * Provokes panics inside death tests, which run in a child process, and checks the exit code 255
 * and the report on stderr against a regular expression. The matched report has a header with the
 * panic kind in hex and four 16-digit values, then the location. The cases that call PanicWith
 * directly also expect a rule of 64 dashes and, below it, a file name or whatever the installed
 * detail printer writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/panic.h"
#include "base/platform.h"
#include "base/trace.h"

namespace {

class PanicReport : public ::testing::Test {
 protected:
  // The threadsafe style starts the test binary afresh for each death statement instead of only
  // forking, so threads already running in the parent cannot disturb the child. The child repeats
  // the test body up to that statement.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PanicReport, FailedAllocationIsAPanicOfKind3) {
  // The sanitizer's allocator ends the process by itself on such a request.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "allocation failure is the sanitizer's own report";
#endif
  // The result is printed: an allocation whose result is thrown away may be
  // removed by the optimiser altogether (clang does so across files).
  EXPECT_EXIT(fprintf(stderr, "%p\n", SystemAllocMemory(SIZE_MAX / 2)), ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0x3 \\(0000000000000000, [0-9a-f]{16}, [0-9a-f]{16}, 7fffffffffffffff\\)\n"
              "Location: Os-dependant at line 2072\n");
}

TEST_F(PanicReport, BadInputFileNamesTheFile) {
  // Pointer values differ from run to run, so the pattern fixes only their width; the null
  // position is the one value known to be zero.
  EXPECT_EXIT(PanicWith(PANIC_BAD_INPUT_FILE, nullptr, "Bad DNA file", "my.dna", "read", "main", 370),
              ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0xb \\(0000000000000000, [0-9a-f]{16}, [0-9a-f]{16}, [0-9a-f]{16}\\)\n"
              "Location: main at line 370\n\n"
              "-{64}\n"
              "my.dna\n");
}

// A printer that shows what the report hands it.
void PrintTestDetail(const POSITION* pos, MOVE mv) {
  TraceError("detail of %s position, move 0x%x\n", pos ? "a" : "no", mv.uMove);
}

TEST_F(PanicReport, MoveReportWithoutAPrinterShowsTheValuesOnly) {
  // Runs in the child too, since the child repeats the body. The closing $ in the pattern then
  // proves that nothing follows the dashes.
  SetPanicDetailPrinter(nullptr);
  const POSITION pos{};
  EXPECT_EXIT(PanicWith(PANIC_MOVE_REFUSED, &pos, 0x1234u, 0, 0, "search", 12),
              ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0x6 \\([0-9a-f]{16}, 0000000000001234, 0{16}, 0{16}\\)\n"
              "Location: search at line 12\n\n"
              "-{64}\n$");
}

TEST_F(PanicReport, InstalledPrinterShowsTheBoardAndMoveOfMoveReportsOnly) {
  const POSITION pos{};
  // Installing the printer inside the statement confines it to the child, so the parent's setting
  // stays as it was.
  EXPECT_EXIT(
      {
        SetPanicDetailPrinter(PrintTestDetail);
        PanicWith(PANIC_PARALLEL_SEARCH, &pos, 0xabcu, 0, 0, "search", 1);
      },
      ::testing::ExitedWithCode(255), "-{64}\ndetail of a position, move 0xabc\n$");
  EXPECT_EXIT(
      {
        SetPanicDetailPrinter(PrintTestDetail);
        PanicWith(PANIC_MOVE_REFUSED, nullptr, 0x77u, 0, 0, "search", 2);
      },
      ::testing::ExitedWithCode(255), "-{64}\ndetail of no position, move 0x77\n$");
  // Here the second value is a string, not a move, so the printer must stay silent although it is
  // installed.
  EXPECT_EXIT(
      {
        SetPanicDetailPrinter(PrintTestDetail);
        PanicWith(PANIC_POSITION_CHECK, &pos, "fault", 0, 0, "board", 443);
      },
      ::testing::ExitedWithCode(255), "Location: board at line 443\n\n-{64}\n$");
}

}  // namespace
