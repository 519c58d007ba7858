// Several lines in xboard's analyze mode, on the real binary: the MultiPV
// option gives that many lines of different moves, best first, at every
// depth; "exclude" leaves a move out of the analysis, which starts again,
// and "include all" takes it back.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

constexpr const char* MIDDLEGAME = "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1";

struct THINKING_LINE {
  int iScore;
  std::string sFirstMove;
};

// The interface's thinking lines at depth 4 of each analysis (one group
// after each "The root position is" line).
std::vector<std::vector<THINKING_LINE>> DepthFourLines(const std::string& sOut) {
  std::vector<std::vector<THINKING_LINE>> analyses;
  std::istringstream in(sOut);
  for (std::string sLine; std::getline(in, sLine);) {
    if (sLine.rfind("The root position is:", 0) == 0) {
      analyses.emplace_back();
      continue;
    }
    if (analyses.empty() || sLine.rfind(" 4 ", 0) != 0) continue;
    std::istringstream words(sLine);
    int iDepth = 0, iScore = 0, iTime = 0;
    long long llNodes = 0;
    THINKING_LINE line;
    if (words >> iDepth >> iScore >> iTime >> llNodes >> line.sFirstMove) {
      line.iScore = iScore;
      analyses.back().push_back(line);
    }
  }
  return analyses;
}

TEST(AnalysisLines, MultiPvAndExcludeInAnalyzeMode) {
  ENGINE_SESSION engine;
  engine.Send(std::string("xboard\nprotover 2\npost\noption MultiPV=2\nsd 4\nsetboard ") + MIDDLEGAME +
              "\nanalyze\n");
  ASSERT_TRUE(engine.WaitFor("DEPTH LIMIT", 30)) << engine.Out();
  const std::vector<std::vector<THINKING_LINE>> first = DepthFourLines(engine.Out());
  ASSERT_EQ(first.size(), 1u) << engine.Out();
  ASSERT_EQ(first[0].size(), 2u) << engine.Out();
  EXPECT_NE(first[0][0].sFirstMove, first[0][1].sFirstMove);
  EXPECT_GE(first[0][0].iScore, first[0][1].iScore);
  const std::string sBest = first[0][0].sFirstMove;

  engine.Send("exclude " + sBest + "\n");
  ASSERT_TRUE(engine.WaitFor("DEPTH LIMIT", 30)) << engine.Out();
  engine.Send("include all\n");
  ASSERT_TRUE(engine.WaitFor("DEPTH LIMIT", 30)) << engine.Out();
  engine.Send("exit\nquit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  const std::vector<std::vector<THINKING_LINE>> all = DepthFourLines(run.sOut);
  ASSERT_EQ(all.size(), 3u) << run.sOut;
  // Without the best move, the second line is now the first.
  ASSERT_EQ(all[1].size(), 2u) << run.sOut;
  for (const THINKING_LINE& line : all[1]) EXPECT_NE(line.sFirstMove, sBest) << run.sOut;
  EXPECT_EQ(all[1][0].sFirstMove, first[0][1].sFirstMove) << run.sOut;
  // Taken back in, it leads again.
  ASSERT_EQ(all[2].size(), 2u) << run.sOut;
  EXPECT_EQ(all[2][0].sFirstMove, sBest) << run.sOut;
}

}  // namespace
