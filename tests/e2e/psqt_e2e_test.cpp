// The psqt command on the real binary: its counts agree with those of
// tools/psqtgen, which replays the games with a reader of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine_process.h"

namespace {

std::string Declaration(const std::string& sText) {
  const size_t uStart = sText.find("ULONG g_PSQT[12][128] = {\n");
  const size_t uEnd = sText.find("\n};\n", uStart);
  if (uStart == std::string::npos || uEnd == std::string::npos) return "";
  return sText.substr(uStart, uEnd + 4 - uStart);
}

TEST(Psqt, TheCountsAgreeWithTheGenerator) {
  const std::string sPgn = BRENVIK_TEST_DATA "/games-small.pgn";
  ENGINE_OPTIONS options;
  options.args = {"--batch", "--command", "psqt " + sPgn};
  const ENGINE_RUN run = RunEngine(options);
  EXPECT_TRUE(EndedWith(run, 255));
  const std::string sEngine = Declaration(run.sOut);
  ASSERT_NE(sEngine, "") << run.sOut;
  EXPECT_NE(run.sOut.find("(100.00% done)\r"), std::string::npos) << "the progress line";

  std::string sGenerator;
  FILE* pPipe = popen((std::string(BRENVIK_PSQTGEN) + " --declaration " + sPgn + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(pPipe, nullptr);
  char sz[4096];
  for (size_t n; (n = fread(sz, 1, sizeof(sz), pPipe)) > 0;) sGenerator.append(sz, n);
  EXPECT_EQ(pclose(pPipe), 0);
  EXPECT_EQ(sEngine, Declaration(sGenerator));
}

}  // namespace
