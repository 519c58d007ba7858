// Multi-line iterations: several lines, each a different move with its own
// exact score, best first, the first being the move to play; no more lines
// than moves; the lines among the root moves the interface left in.
#include "search/rootlines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/options.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/root.h"
#include "search/rootfilter.h"
#include "search/thinking.h"
#include "search/timer.h"
#include "support/position_helpers.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/trace_capture.h"

namespace {

constexpr const char* MIDDLEGAME = "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1";

// One reported line reduced to the values the tests compare. Of the line's moves only the first is
// kept, because that is the one that must differ between lines.
struct REPORTED_LINE {
  ULONG uDepth, uLine;
  SCORE iScore;
  MOVE mv;
};
// Global because the reporter is a plain function with no way to reach the fixture. SetUp empties
// it, so the counts below cover one test's search only.
std::vector<REPORTED_LINE> g_Reported;
void Record(SEARCHER_THREAD_CONTEXT*, const ROOT_LINE_REPORT& report) {
  g_Reported.push_back({report.uDepth, report.uLine, report.iScore, report.pLine[0]});
}

class RootLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchTables();
    g_Options.PostLines = FALSE;
    g_Reported.clear();
    IncludeAllRootMoves();
    g_uRootLines = 1;
  }
  // The reporter, the root filter and the line count outlive the fixture, so they are put back
  // here or the next test's search would inherit them.
  void TearDown() override {
    SetRootLineReporter(nullptr);
    IncludeAllRootMoves();
    g_uRootLines = 1;
    SetDefaultOptions();
    g_MoveTimer.bvFlags = 0;
  }
  // Leaves the root filter and g_uRootLines alone, so a test sets both before calling this. The
  // results stay in ctx for the checks afterwards.
  void Deepen(const char* szFen, ULONG uDepth) {
    pos = PositionFromFen(szFen);
    InitializeSearcherContext(&pos, ctx.get());
    g_Options.SearchDepthLimit = uDepth;
    SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
    TRACE_CAPTURE capture;
    IterativeDeepening(ctx.get());
  }
  static MOVE LegalMove(const POSITION& at, const std::string& sMove) {
    return FindLegalMove(ContextFor(at).get(), sMove.c_str());
  }
  std::string BestText() const { return MoveToCoordinate(ctx->mvRootBest).sz; }

  POSITION pos{};
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
};

TEST_F(RootLinesTest, ThreeLinesOfDifferentMovesBestFirstEveryIteration) {
  SetRootLineReporter(Record);
  g_uRootLines = 3;
  Deepen(MIDDLEGAME, 4);
  for (ULONG uDepth = 1; uDepth <= 4; uDepth++) {
    std::vector<REPORTED_LINE> lines;
    for (const REPORTED_LINE& r : g_Reported) {
      if (r.uDepth == uDepth) lines.push_back(r);
    }
    // Fatal on a wrong count, since the loop below indexes lines[0] to lines[2].
    ASSERT_EQ(lines.size(), 3u) << "depth " << uDepth;
    std::set<ULONG> moves;
    for (ULONG i = 0; i < 3; i++) {
      EXPECT_EQ(lines[i].uLine, i + 1);
      if (i > 0) {
        EXPECT_GE(lines[i - 1].iScore, lines[i].iScore) << "depth " << uDepth;
      }
      // The mask drops the top four bits, so two values that differ only there count as one move
      // and leave the set short of three.
      moves.insert(lines[i].mv.uMove & 0x0FFFFFFF);
    }
    EXPECT_EQ(moves.size(), 3u) << "depth " << uDepth;
    // ctx holds the result of the last iteration only, so the earlier depths have nothing to be
    // compared with.
    if (uDepth == 4) {
      EXPECT_TRUE(lines[0].mv.SameAs(ctx->mvRootBest));
      EXPECT_EQ(lines[0].iScore, ctx->iRootScore);
      EXPECT_TRUE(ctx->sPlyInfo[0].PV[0].SameAs(ctx->mvRootBest));
    }
  }
}

TEST_F(RootLinesTest, MoreLinesThanMovesGiveOneLinePerMove) {
  SetRootLineReporter(Record);
  g_uRootLines = 10;
  // Black has three legal moves: Ka7, Kb7 and Kb8.
  Deepen("k7/8/8/8/8/8/8/6RK b - - 0 1", 1);
  ASSERT_EQ(g_Reported.size(), 3u);
}

TEST_F(RootLinesTest, TheLinesAreAmongTheMovesLeftIn) {
  SetRootLineReporter(Record);
  g_uRootLines = 2;
  const POSITION at = PositionFromFen(MIDDLEGAME);
  const UINT64 u64Sig = PositionSig(&at);
  // Must come before the includes: it leaves out every move, and the loop then lets three back in.
  ExcludeAllRootMoves(u64Sig);
  const std::set<std::string> allowed = {"a7a6", "h7h6", "g7g6"};
  for (const std::string& sMove : allowed) IncludeRootMove(u64Sig, LegalMove(at, sMove));
  Deepen(MIDDLEGAME, 3);
  // Three iterations of two lines each; with three moves left in, neither line lacks a move.
  ASSERT_EQ(g_Reported.size(), 6u);
  for (const REPORTED_LINE& r : g_Reported) {
    EXPECT_TRUE(allowed.count(MoveToCoordinate(r.mv).sz)) << MoveToCoordinate(r.mv).sz;
  }
  EXPECT_TRUE(allowed.count(BestText())) << BestText();
}

}  // namespace
