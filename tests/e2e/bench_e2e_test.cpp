// bench on the real binary, as make bench runs it: the six positions at
// their full depths in batch mode, the totals, then the exit that batch
// mode makes when its commands are done.
//
// The total is the engine's signature: it changes whenever the search, the
// move ordering, the generator's move order or the evaluation changes.
// Such a change is meant to be deliberate; the count is then pinned anew
// here (and the shallower one in tests/frame/bench_test.cpp) and quoted in
// the commit.  The full benchmark takes some 25 s in the Release build, so
// the sanitizer builds skip it and check the shallower count only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine_process.h"

namespace {

constexpr const char* BENCH_NODES = "6779668";

TEST(Bench, TheFullBenchmarkInBatchMode) {
  if (getenv("BRENVIK_SANITIZED")) GTEST_SKIP() << "the full benchmark runs in the Release build only";
  ENGINE_OPTIONS options;
  options.args = {"--batch", "--command", "bench"};
  options.dTimeoutSeconds = 300;
  const ENGINE_RUN run = RunEngine(options);
  EXPECT_TRUE(EndedWith(run, 255));
  const std::string sOut = CommandOutput(run);
  EXPECT_NE(sOut.find(std::string("\nSearched ") + BENCH_NODES + " nodes in "), std::string::npos) << sOut;
  const size_t uSpeed = sOut.find("\nBENCHMARK>> ");
  ASSERT_NE(uSpeed, std::string::npos) << sOut;
  EXPECT_GT(atof(sOut.c_str() + uSpeed + 13), 0.0);
  EXPECT_NE(sOut.find(" nodes/sec\n"), std::string::npos);
  // Six searches, each answered with a move, then the exit.
  size_t uMoves = 0;
  for (size_t i = sOut.find("\nmove "); i != std::string::npos; i = sOut.find("\nmove ", i + 1)) uMoves++;
  EXPECT_EQ(uMoves, 6u);
  EXPECT_NE(sOut.find("Exhausted input in batch mode, exiting...\n"), std::string::npos) << sOut;
}

}  // namespace
