/*
 * Checks that a panic reports its kind, four values and its location on standard error and exits
 * with status 255, each time in a child process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "frame/platform.h"
#include "frame/trace.h"

namespace {

class PanicReport : public ::testing::Test {
 protected:
  // This style starts the test binary afresh for the child instead of going on from a plain fork.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PanicReport, FailedAllocationIsAPanicOfKind3) {
  // The sanitizer's allocator ends the process by itself on such a request.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "allocation failure is the sanitizer's own report";
#endif
  // With a 64-bit size_t the request is 0x7fffffffffffffff, which reappears as the fourth value.
  EXPECT_EXIT(SystemAllocMemory(SIZE_MAX / 2), ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0x3 \\(0000000000000000, [0-9a-f]{16}, [0-9a-f]{16}, 7fffffffffffffff\\)\n"
              "Location: Os-dependant at line 2072\n");
}

TEST_F(PanicReport, BadInputFileNamesTheFile) {
  EXPECT_EXIT(PanicWith(PANIC_BAD_INPUT_FILE, nullptr, "Bad DNA file", "my.dna", "read", "main", 370),
              ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0xb \\(0000000000000000, [0-9a-f]{16}, [0-9a-f]{16}, [0-9a-f]{16}\\)\n"
              "Location: main at line 370\n\n"
              "-{64}\n"
              "my.dna\n");
}

}  // namespace
