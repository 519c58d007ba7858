// The parallel search: helper threads at split points.  Mates keep their
// exact distance and tactics are solved with 2, 4 and 8 threads; declined
// splits change nothing; stopped searches (by time, by a "?" from the
// interface, by the node limit, by a stop from another thread) leave every
// helper idle and every split point free; a fail high ends a split point
// and everything below it; shutdown during a search stops and joins the
// helpers.  Run under ThreadSanitizer by make test-tsan.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/options.h"
#include "base/platform.h"
#include "movegen/san.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/fixed.h"
#include "search/repetition.h"
#include "search/helpers.h"
#include "search/search.h"
#include "search/split.h"
#include "search/timer.h"
#include "support/parallel_helpers.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

constexpr SCORE MateIn(ULONG uPlies) { return INFINITY_SCORE - static_cast<SCORE>(uPlies); }

bool Sanitized() { return getenv("BRENVIK_SANITIZED") != nullptr; }

// How many stopped searches the stress test runs: BRENVIK_STRESS_SEARCHES
// (make stress-smp), else a modest number that keeps the suite fast.
ULONG StressSearches() {
  if (const char* sz = getenv("BRENVIK_STRESS_SEARCHES")) return static_cast<ULONG>(strtoul(sz, nullptr, 10));
  return Sanitized() ? 24 : 100;
}

class ParallelSearch : public ::testing::TestWithParam<ULONG> {
 protected:
  void SetUp() override {
    ResetSearchTables(1u << 18);
    m_pHelpers = std::make_unique<HELPER_THREADS>(GetParam());
    ASSERT_EQ(HelperThreadCount(), GetParam() - 1);
  }
  void TearDown() override { m_pHelpers.reset(); }
  std::unique_ptr<HELPER_THREADS> m_pHelpers;
};

INSTANTIATE_TEST_SUITE_P(Threads, ParallelSearch, ::testing::Values(2u, 4u, 8u),
                         [](const ::testing::TestParamInfo<ULONG>& param) { return std::to_string(param.param); });

// Mates of the serial search's tests, searched deeper than they need so
// that the nodes on the way split.
struct MATE_CASE {
  const char* szFen;
  ULONG uPliesToMate;
  ULONG uDepth;
};
const MATE_CASE g_Mates[] = {
    {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 3, 5},
    {"5rk1/n1p1R1bp/p2p4/1qpP1QB1/7P/2P3P1/PP3P2/6K1 w - - 0 1", 5, 6},
    {"4r1k1/5bpp/2p5/3pr3/8/1B3pPq/PPR2P2/2R2QK1 b - - 0 1", 5, 6},
    {"k5r1/p4b2/2P5/5p2/3P1P2/4QBrq/P5P1/4R1K1 w - - 0 1", 7, 6},
    {"r3r2k/2R3pp/pp1q1p2/8/3P3R/7P/PP3PP1/3Q2K1 w - - 0 1", 7, 6},
    {"3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1", 9, 6},
    {"r2qkb1r/pppb2pp/2np1n2/5pN1/2BQP3/2N5/PPP2PPP/R1B1K2R w KQkq - 0 1", 9, 6},
};

TEST_P(ParallelSearch, FindsMatesWithTheirExactDistance) {
  ULONG uSplits = 0;
  for (const MATE_CASE& mc : g_Mates) {
    SCOPED_TRACE(mc.szFen);
    const POSITION pos = PositionFromFen(mc.szFen);
    ResetSearchTables(1u << 18);
    SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
    const SEARCH_OUTCOME outcome = SearchPosition(ctx.get(), pos, mc.uDepth);
    EXPECT_EQ(outcome.iScore, MateIn(mc.uPliesToMate));
    EXPECT_TRUE(IsLegalIn(pos, ctx->mvRootBest));
    EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
    EXPECT_TRUE(PoolAtRest());
    uSplits += ctx->sCounters.uSplits;
  }
  EXPECT_GT(uSplits, 0u) << "the helpers took part";
}

// Win At Chess positions whose winning move the serial search finds by
// five plies, searched to seven.
struct TACTIC_CASE {
  const char* szFen;
  const char* szSolution;  // SAN
};
const TACTIC_CASE g_Tactics[] = {
    {"5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1", "Rg3"},
    {"rnbqkb1r/pppp1ppp/8/4P3/6n1/7P/PPPNPPP1/R1BQKBNR b KQkq - 0 1", "Ne3"},
    {"r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1", "Rf7"},
    {"2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - - 0 1", "Rxh7"},
    {"r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1", "Bxc6"},
    {"1R6/1brk2p1/4p2p/p1P1Pp2/P7/6P1/1P4P1/2R3K1 w - - 0 1", "Rxb7"},
    {"r4rk1/ppp2ppp/2n5/2bqp3/8/P2PB3/1PP1NPPP/R2Q1RK1 w - - 0 1", "Nc3"},
    {"r2qkb1r/1ppb1ppp/p7/4p3/P1Q1P3/2P5/5PPP/R1B2KNR b kq - 0 1", "Bb5"},
};

TEST_P(ParallelSearch, SolvesTactics) {
  const ULONG uDepth = Sanitized() ? 6 : 7;
  ULONG uSplits = 0, uTerminated = 0;
  for (const TACTIC_CASE& tc : g_Tactics) {
    SCOPED_TRACE(tc.szFen);
    const POSITION pos = PositionFromFen(tc.szFen);
    ResetSearchTables(1u << 18);
    SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
    const SEARCH_OUTCOME outcome = SearchPosition(ctx.get(), pos, uDepth);
    EXPECT_EQ(std::string(MoveToSan(ctx->mvRootBest, &pos).sz), tc.szSolution);
    EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
    EXPECT_TRUE(PoolAtRest());
    uSplits += ctx->sCounters.uSplits;
    uTerminated += ctx->sCounters.uSplitsTerminated;
  }
  EXPECT_GT(uSplits, 0u);
  EXPECT_GT(uTerminated, 0u) << "some split point failed high";
}

// With a single split point nested splits are declined; with every split
// point taken by the node above, the nodes below search alone.
TEST_P(ParallelSearch, ScarceSplitPointsStillGiveTheRightResults) {
  LimitSplitPoints(1);
  for (const MATE_CASE& mc : {g_Mates[1], g_Mates[5]}) {
    SCOPED_TRACE(mc.szFen);
    const POSITION pos = PositionFromFen(mc.szFen);
    ResetSearchTables(1u << 18);
    SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
    EXPECT_EQ(SearchPosition(ctx.get(), pos, mc.uDepth).iScore, MateIn(mc.uPliesToMate));
    EXPECT_GT(ctx->sCounters.uSplits, 0u);
    EXPECT_TRUE(PoolAtRest());
  }
}

// The helpers' busy share counts from the last reset; their nodes reach
// the main searcher's count when their split points end.
TEST_P(ParallelSearch, HelpersReportTheirBusyShare) {
  const POSITION pos = PositionFromFen("r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 0 9");
  ResetHelperStatistics();
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  SearchPosition(ctx.get(), pos, Sanitized() ? 6 : 8);
  ASSERT_TRUE(PoolAtRest());
  double dMost = 0;
  for (ULONG i = 0; i < HelperThreadCount(); i++) {
    EXPECT_GE(HelperBusyPercent(i), 0.0);
    EXPECT_LE(HelperBusyPercent(i), 100.0);
    dMost = std::max(dMost, HelperBusyPercent(i));
  }
  EXPECT_GT(dMost, 0.0);
  ResetHelperStatistics();
  for (ULONG i = 0; i < HelperThreadCount(); i++) EXPECT_EQ(HelperBusyPercent(i), 0.0);
  EXPECT_EQ(HelperBusyPercent(HelperThreadCount()), 0.0) << "no such helper";
}

// A position, and how the stop comes.
enum STOP_KIND { STOP_BY_TIME, STOP_BY_INPUT, STOP_BY_NODE_LIMIT, STOP_FROM_OUTSIDE, STOP_KINDS };

std::atomic<ULONG> g_uPollsToStop{0};
void StoppingPoll() {
  if (g_uPollsToStop.fetch_sub(1) == 1) {
    // What the dispatcher does for "?".
    SetTimerFlag(TIMER_STOP);
  }
}

// Hundreds of short searches of test-suite positions, each stopped after
// a random while in one of four ways.  Whatever the stop interrupts, the
// search returns a legal move or none, and leaves every helper idle and
// every split point free for the next.
TEST_P(ParallelSearch, StoppedSearchesLeaveThePoolAtRest) {
  const std::vector<std::string> fens = StressPositions();
  ASSERT_GT(fens.size(), 500u);
  std::mt19937 random(12345 + GetParam());
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  const ULONG uSearches = StressSearches();
  ULONG uSplits = 0;
  for (ULONG n = 0; n < uSearches; n++) {
    const std::string& sFen = fens[random() % fens.size()];
    SCOPED_TRACE(sFen);
    const POSITION pos = PositionFromFen(sFen);
    const STOP_KIND eKind = static_cast<STOP_KIND>(n % STOP_KINDS);
    InitializeSearcherContext(&pos, ctx.get());
    g_Options.u64NodeLimit = 0;
    g_Options.eClock = CLOCK_NONE;
    std::thread stopper;
    switch (eKind) {
      case STOP_BY_TIME:
        g_Options.eClock = CLOCK_FIXED;
        g_Options.SearchTimeLimitMs = 2 + random() % 20;
        SetMoveTimer(FALSE, 1);
        g_MoveTimer.uNodeCheckMask = 0x3F;
        break;
      case STOP_BY_INPUT:
        SetUntimedSearchTimer(0xFF);
        g_uPollsToStop = 1 + random() % 200;
        SetSearchInputPoll(StoppingPoll);
        break;
      case STOP_BY_NODE_LIMIT:
        g_Options.u64NodeLimit = 1000 + random() % 60000;
        SetUntimedSearchTimer(NODE_CHECK_MASK_NODE_LIMIT);
        break;
      default: {
        SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
        const auto delay = std::chrono::microseconds(random() % 10000);
        stopper = std::thread([delay] {
          std::this_thread::sleep_for(delay);
          SetTimerFlag(TIMER_STOP);
        });
        break;
      }
    }
    const SCORE iScore = SearchFixedDepth(ctx.get(), MAX_ITERATION_DEPTH);
    if (stopper.joinable()) stopper.join();
    SetSearchInputPoll(nullptr);
    // Only a mate found early lets a search reach the last iteration.
    EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP) || iScore > NMATE || iScore < -NMATE) << "kind " << eKind;
    if (!ctx->mvRootBest.IsNull()) {
      EXPECT_TRUE(IsLegalIn(pos, ctx->mvRootBest));
    }
    ASSERT_TRUE(PoolAtRest()) << "kind " << eKind;
    uSplits += ctx->sCounters.uSplits;
  }
  g_Options.u64NodeLimit = 0;
  g_Options.eClock = CLOCK_NONE;
  g_Options.SearchTimeLimitMs = 0;
  EXPECT_GT(uSplits, 0u);
}

// Shutting the helpers down while a search runs stops the search, lets its
// split points drain and joins every helper before their contexts go.
TEST_P(ParallelSearch, ShutdownDuringASearchStopsAndJoinsTheHelpers) {
  const ULONG uThreadsBefore = SystemThreadCount();
  const POSITION pos = PositionFromFen("r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 0 9");
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(&pos, ctx.get());
  SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
  std::atomic<bool> fDone{false};
  std::thread searcher([&] {
    SearchFixedDepth(ctx.get(), MAX_ITERATION_DEPTH);
    fDone = true;
  });
  // Until the helpers are at work.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AreAllHelpersIdle() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ShutdownParallelSearch();
  EXPECT_EQ(HelperThreadCount(), 0u);
  EXPECT_EQ(SystemThreadCount(), uThreadsBefore - (GetParam() - 1));
  EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP));
  searcher.join();
  EXPECT_TRUE(fDone);
  EXPECT_TRUE(AreAllSplitPointsFree());
  // The fixture's shutdown finds nothing left to do.
}

// An owner with no move left takes back the helpers that have not joined
// its split point yet; the others join, find nothing and leave.  Whichever
// way each race goes, the working count ends at the owner's own and every
// helper is idle again.
TEST_P(ParallelSearch, HelpersNotYetJoinedAreTakenBack) {
  SPLIT_POINT* s = &g_SplitPoints[0];
  s->sRootPosition = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  s->mvPath[0] = SPLIT_PATH_END;
  s->uTotal = s->uRemaining = s->uNext = 0;
  s->pParent = nullptr;
  s->fTerminate = FALSE;
  s->uLock = 0;
  s->uDepth = 4 * ONE_PLY;
  s->iBeta = 50;
  s->iAlpha = s->iBest = -50;
  ULONG uTakenBack = 0;
  for (int iRound = 0; iRound < (Sanitized() ? 50 : 300); iRound++) {
    s->uWorking = 2;  // the owner's claim
    AcquireSpinLock(&g_SplitPoolLock);
    AssignIdleHelpers(s, 0, HelperThreadCount());
    ReleaseSpinLock(&g_SplitPoolLock);
    if (iRound % 2 == 1) std::this_thread::yield();  // some helpers join first
    uTakenBack += ReclaimUnjoinedHelpers(s, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (s->uWorking.load() != 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(s->uWorking.load(), 2u) << "round " << iRound;
    s->uWorking = 0;  // freed by its owner
    ASSERT_TRUE(PoolAtRest()) << "round " << iRound;
  }
  // In some round a helper had not yet seen its assignment.
  EXPECT_GT(uTakenBack, 0u);
}

// The cases in which Split declines: the node's list is left as it was and
// nothing of the pool is used.
TEST_P(ParallelSearch, SplitDeclinesWhenItCannotShareTheNode) {
  SEARCHER_CONTEXT_PTR ctx = NodeContext("r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 0 9", 3,
                                         MakeMoveValue(G8, F6, BLACK_KNIGHT));
  MOVE_STACK* ms = &ctx->sMoveStack;
  struct CASE {
    const char* szWhat;
    ULONG uListLength;
    ULONG uSplitStackDepth;
    ULONG uSplitPoints;
  } cases[] = {
      {"more moves than a split point holds", MAX_MOVES_PER_PLY + 3, 0, NUM_SPLIT_POINTS},
      {"only the last move is left", 3, 0, NUM_SPLIT_POINTS},
      {"the split stack is full", 10, SPLIT_STACK_SIZE, NUM_SPLIT_POINTS},
      {"no split point is free", 10, 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szWhat);
    LimitSplitPoints(c.uSplitPoints);
    ms->uBegin[3] = 100;
    ms->uEnd[3] = ms->uBegin[4] = 100 + c.uListLength;
    for (ULONG k = 100; k < ms->uEnd[3]; k++) {
      ms->mvf[k] = MOVE_STACK_MOVE_VALUE_FLAGS{static_cast<INT>(k), MakeMoveValue(A2, A3, WHITE_PAWN), 0};
    }
    ctx->uSplitStackDepth = c.uSplitStackDepth;
    SCORE iAlpha = -50, iBest = -60, iResult = 12345;
    MOVE mvBest{0};
    EXPECT_EQ(Split(ctx.get(), &iAlpha, 50, &iBest, &mvBest, 102, 0, 5 * ONE_PLY, &iResult), FALSE);
    EXPECT_EQ(iAlpha, -50);
    EXPECT_EQ(iBest, -60);
    EXPECT_EQ(iResult, 12345);
    EXPECT_EQ(ms->uBegin[3], 100u);
    for (ULONG k = 100; k < ms->uEnd[3]; k++) EXPECT_EQ(ms->mvf[k].iValue, static_cast<INT>(k));
    EXPECT_EQ(ctx->sCounters.uSplits, 0u);
    EXPECT_TRUE(PoolAtRest());
  }
  ctx->uSplitStackDepth = 0;
}

// A split point marked to terminate ends the work of every thread below
// it, through the split points opened under it, without stopping the
// search.
TEST(SplitPoints, AnAbandonedSplitPointStopsTheWorkBelowIt) {
  ResetSearchTables();
  SPLIT_POINT* pOuter = &g_SplitPoints[0];
  SPLIT_POINT* pInner = &g_SplitPoints[1];
  pOuter->pParent = nullptr;
  pInner->pParent = pOuter;
  pOuter->fTerminate = pInner->fTerminate = FALSE;  // an earlier search may have left them set
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  ctx->uThreadNumber = 3;
  ctx->pSplitStack[0] = pInner;
  ctx->uSplitStackDepth = 1;
  SetUntimedSearchTimer(0);
  EXPECT_FALSE(IsSearchStopping(ctx.get()));
  EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  pOuter->fTerminate = TRUE;
  EXPECT_TRUE(IsSplitAbandoned(ctx.get()));
  EXPECT_TRUE(IsSearchStopping(ctx.get()));
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  EXPECT_EQ(CountNodeAndCheckLimits(ctx.get()), TRUE);
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP)) << "only this thread's work ends";
  pOuter->fTerminate = FALSE;
  pInner->fTerminate = TRUE;
  EXPECT_TRUE(IsSearchStopping(ctx.get()));
  pInner->fTerminate = FALSE;
  ctx->uSplitStackDepth = 0;
  pInner->pParent = nullptr;
  EXPECT_FALSE(IsSearchStopping(ctx.get()));
}

// A helper that cannot replay the path to its split point is a panic.
TEST(SplitPoints, APathThatCannotBeReplayedIsAPanic) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ResetSearchTables();
  SPLIT_POINT* s = &g_SplitPoints[0];
  s->sRootPosition = PositionFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  // The king steps next to the other one: illegal.
  s->mvPath[0] = MakeMoveValue(E1, F2, WHITE_KING);
  s->mvPath[1] = MakeMoveValue(E8, E2, BLACK_KING);
  s->mvPath[2] = SPLIT_PATH_END;
  s->uTotal = 0;
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  EXPECT_EXIT(JoinSplitPoint(ctx.get(), s), ::testing::ExitedWithCode(255), "Location: split at line 219\n");
}

// Joining replays the path from the split point's root, so the helper's
// position, ply and repetition records are the owner's (a null move on the
// path included), and installs the node's moves as its list.
TEST(SplitPoints, JoiningReplaysThePathFromTheRoot) {
  ResetSearchTables();
  const POSITION root = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  struct CASE {
    std::vector<MOVE> path;
    MOVE mvFirst;     // the first move of the node's list
    bool fRepeats;    // whether it repeats a position of the path
  } cases[] = {
      {{MakeMoveValue(G1, F3, WHITE_KNIGHT), MakeMoveValue(G8, F6, BLACK_KNIGHT), MakeMoveValue(F3, G1, WHITE_KNIGHT)},
       MakeMoveValue(F6, G8, BLACK_KNIGHT), true},
      {{MakeMoveValue(E2, E4, WHITE_PAWN), NULLMOVE, MakeMoveValue(D2, D4, WHITE_PAWN)},
       MakeMoveValue(E7, E5, BLACK_PAWN), false},
  };
  for (const CASE& c : cases) {
    SEARCHER_CONTEXT_PTR owner = NewSearcherContext();
    InitializeSearcherContext(&root, owner.get());
    SPLIT_POINT* s = &g_SplitPoints[0];
    s->sRootPosition = owner->sRootPosition;
    ULONG k = 0;
    for (MOVE mv : c.path) {
      ASSERT_TRUE(MakeMove(owner.get(), mv));
      s->mvPath[k] = mv;
      s->iPathExtension[k++] = 16;
    }
    s->mvPath[k] = SPLIT_PATH_END;
    s->uTotal = 2;
    s->mvf[0] = MOVE_STACK_MOVE_VALUE_FLAGS{7, c.mvFirst, 0};
    s->mvf[1] = MOVE_STACK_MOVE_VALUE_FLAGS{5, MakeMoveValue(H7, H6, BLACK_PAWN), 0};
    s->iPositionalMargin = 77;
    SEARCHER_CONTEXT_PTR helper = NewSearcherContext();
    InitializeSearcherContext(nullptr, helper.get());
    JoinSplitPoint(helper.get(), s);
    EXPECT_EQ(helper->uPly, 3u);
    EXPECT_TRUE(SamePosition(helper->sPosition, owner->sPosition));
    EXPECT_EQ(helper->iPositionalMargin, 77);
    EXPECT_EQ(helper->sPlyInfo[1].iExtension, 16);
    for (ULONG p = 0; p < 3; p++) EXPECT_EQ(helper->sPlyInfo[p].u64Sig, owner->sPlyInfo[p].u64Sig);
    EXPECT_EQ(helper->sMoveStack.uBegin[3], 0u);
    EXPECT_EQ(helper->sMoveStack.uEnd[3], 2u);
    EXPECT_EQ(helper->sMoveStack.uBegin[4], 2u);
    EXPECT_TRUE(helper->sMoveStack.mvf[1].mv.SameAs(MakeMoveValue(H7, H6, BLACK_PAWN)));
    EXPECT_EQ(helper->pSplitStack[0], s);
    EXPECT_EQ(helper->uSplitStackDepth, 1u);
    ASSERT_TRUE(MakeMove(helper.get(), helper->sMoveStack.mvf[0].mv));
    ASSERT_TRUE(MakeMove(owner.get(), c.mvFirst));
    EXPECT_EQ(IsRepeatedPosition(helper.get()), c.fRepeats);
    EXPECT_EQ(IsRepeatedPosition(owner.get()), c.fRepeats);
    helper->uSplitStackDepth = 0;
  }
}

}  // namespace

namespace {

// A split point in use at the node after path's moves from root, under
// pParent, with moves to hand out.
SPLIT_POINT* OpenSplitPointForTest(ULONG uIndex, SPLIT_POINT* pParent, const std::vector<std::string>& path,
                                   const std::vector<std::string>& moves, const POSITION& root) {
  SPLIT_POINT* s = &g_SplitPoints[uIndex];
  SEARCHER_CONTEXT_PTR ctx = ContextFor(root);
  s->sRootPosition = root;
  ULONG k = 0;
  for (const std::string& sMove : path) {
    const MOVE mv = FindLegalMove(ctx.get(), sMove);
    EXPECT_TRUE(MakeMove(ctx.get(), mv));
    s->mvPath[k] = mv;
    s->iPathExtension[k++] = 0;
  }
  s->mvPath[k] = SPLIT_PATH_END;
  s->uPly = k;
  s->pParent = pParent;
  s->fTerminate = FALSE;
  s->uLock = 0;
  s->uWorking = 2;  // its owner, at work
  s->uTotal = s->uRemaining = static_cast<ULONG>(moves.size());
  s->uNext = 0;
  for (ULONG i = 0; i < moves.size(); i++) {
    s->mvf[i] = MOVE_STACK_MOVE_VALUE_FLAGS{0, FindLegalMove(ctx.get(), moves[i]), 0};
  }
  s->uDepth = 2 * ONE_PLY;
  s->iNodeExtension = 0;
  s->iAlpha = -INFINITY_SCORE;
  s->iBeta = INFINITY_SCORE;
  s->iBest = -INFINITY_SCORE;
  s->mvBest = MOVE{0};
  s->PV[0] = MOVE{0};
  s->iPositionalMargin = 100;
  s->fVerifyNullMove = FALSE;
  s->uQsearchDepth = 0;
  s->uQsearchCheckPlies = 1;
  s->fStoodPat[BLACK] = s->fStoodPat[WHITE] = FALSE;
  s->u64Nodes = s->u64BetaCutoffs = s->u64FirstMoveCutoffs = 0;
  s->uMovesBefore = 1;
  for (auto& rg : s->mvKiller) rg[0] = rg[1] = MOVE{0};
  for (auto& rg : s->mvEvasionKiller) rg[0] = rg[1] = MOVE{0};
  for (MOVE& mv : s->mvNullThreat) mv = MOVE{0};
  return s;
}

// A helper thread's context standing at s's node (its owner, waiting
// there: every move of s handed out), s on its split stack and s's moves
// as the node's list.
SEARCHER_CONTEXT_PTR WaitingOwnerAt(SPLIT_POINT* s) {
  SEARCHER_CONTEXT_PTR owner = NewSearcherContext();
  InitializeSearcherContext(&s->sRootPosition, owner.get());
  owner->uThreadNumber = 2;  // a helper thread: the main thread never helps
  for (ULONG k = 0; k < s->uPly; k++) EXPECT_TRUE(MakeMove(owner.get(), s->mvPath[k]));
  owner->pSplitStack[0] = s;
  owner->uSplitStackDepth = 1;
  MOVE_STACK* ms = &owner->sMoveStack;
  ms->uBegin[s->uPly] = 0;
  ms->uEnd[s->uPly] = ms->uBegin[s->uPly + 1] = s->uTotal;
  std::copy(s->mvf, s->mvf + s->uTotal, ms->mvf);
  s->uRemaining = 0;
  return owner;
}

}  // namespace

// A helper that owns a split point and waits there works at a split point
// opened below it (at any depth) that still has moves to hand out, and only there; then
// its context is as it was at its own node, and the nodes it searched are
// counted at the split point it helped.
TEST(SplitPoints, AWaitingOwnerHelpsOnlyBelowItsOwnSplitPoint) {
  ResetSearchTables();
  SetUntimedSearchTimer(0);
  const POSITION root = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SPLIT_POINT* s = OpenSplitPointForTest(0, nullptr, {"e2e4"}, {"e7e5", "c7c5"}, root);
  SPLIT_POINT* child = OpenSplitPointForTest(1, s, {"e2e4", "e7e5"}, {"g1f3"}, root);
  SPLIT_POINT* grandchild = OpenSplitPointForTest(2, child, {"e2e4", "e7e5", "g1f3"}, {"b8c6", "g8f6"}, root);
  SPLIT_POINT* stranger = OpenSplitPointForTest(3, nullptr, {"d2d4"}, {"d7d5"}, root);
  child->uRemaining = 0;  // nothing left there either

  SEARCHER_CONTEXT_PTR owner = WaitingOwnerAt(s);
  owner->sPlyInfo[1].iExtension = 5;
  owner->sPlyInfo[1].PV[1] = s->mvf[1].mv;
  owner->mvKiller[1][0] = s->mvf[0].mv;
  owner->iPositionalMargin = 42;
  owner->sCounters.u64Nodes = 1234;
  const POSITION before = owner->sPosition;

  // Not a terminated split point, nor one below a split point being
  // abandoned (its workers leave with moves left), nor one that is done,
  // and nothing below the stranger.
  grandchild->fTerminate = TRUE;
  EXPECT_EQ(ClaimSplitPointBelow(s), nullptr);
  grandchild->fTerminate = FALSE;
  child->fTerminate = TRUE;
  EXPECT_EQ(ClaimSplitPointBelow(s), nullptr);
  child->fTerminate = FALSE;
  grandchild->uWorking = 1;
  EXPECT_EQ(ClaimSplitPointBelow(s), nullptr);
  grandchild->uWorking = 2;
  EXPECT_EQ(ClaimSplitPointBelow(stranger), nullptr);

  SPLIT_POINT* t = ClaimSplitPointBelow(s);
  ASSERT_EQ(t, grandchild);
  EXPECT_EQ(t->uWorking.load(), 3u) << "the owner is counted in";
  HelpBelowSplitPoint(owner.get(), t);

  EXPECT_EQ(t->uRemaining, 0u);
  EXPECT_EQ(t->uWorking.load(), 2u) << "and out again";
  EXPECT_GT(t->u64Nodes, 0u);
  EXPECT_LT(t->u64Nodes, 1234u) << "only the nodes searched there";
  EXPECT_FALSE(t->mvBest.IsNull());
  EXPECT_EQ(owner->uPly, 1u);
  // The board and signatures (what the evaluation leaves in the record is
  // scratch, as after any search of a move).
  EXPECT_EQ(PositionToFenString(&owner->sPosition), PositionToFenString(&before));
  EXPECT_EQ(owner->sPosition.u64NonPawnSig, before.u64NonPawnSig);
  EXPECT_EQ(owner->sPosition.u64PawnSig, before.u64PawnSig);
  EXPECT_EQ(owner->sPlyInfo[1].iExtension, 5);
  EXPECT_TRUE(owner->sPlyInfo[1].PV[1].SameAs(s->mvf[1].mv));
  EXPECT_TRUE(owner->mvKiller[1][0].SameAs(s->mvf[0].mv));
  EXPECT_EQ(owner->iPositionalMargin, 42);
  EXPECT_EQ(owner->sCounters.u64Nodes, 1234u);
  EXPECT_EQ(owner->uSplitStackDepth, 1u);
  EXPECT_EQ(owner->pSplitStack[0], s);
  EXPECT_EQ(owner->sMoveStack.uEnd[1], 2u);
  EXPECT_EQ(owner->sMoveStack.uBegin[2], 2u);
  EXPECT_EQ(ClaimSplitPointBelow(s), nullptr) << "nothing left to help with";

  for (SPLIT_POINT* p : {s, child, grandchild, stranger}) {
    p->uWorking = 0;
    p->pParent = nullptr;
  }
}

// Once a helping owner has counted itself out of the split point it helped
// at, that split point's owner may free it and the pool hand it to another
// node at once: the way back up to the helper's own node must not read it.
// Here it is reused the moment the helper leaves, with another path; the
// helper still comes back to its own position (a way back by the split
// point's path takes back moves that were never made, and the Debug
// build's position check panics).
TEST(SplitPoints, AHelperGoesBackUpByItsOwnMovesNotTheSplitPointItLeft) {
  ResetSearchTables();
  SetUntimedSearchTimer(0);
  const POSITION root = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const std::vector<std::string> path = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"};
  // The path of the node the split point serves next.
  std::vector<MOVE> next;
  {
    SEARCHER_CONTEXT_PTR ctx = ContextFor(root);
    for (const char* szMove : {"d2d4", "d7d5", "c2c4", "e7e6", "b1c3", "g8f6"}) {
      next.push_back(FindLegalMove(ctx.get(), szMove));
      ASSERT_TRUE(MakeMove(ctx.get(), next.back()));
    }
  }
  const ULONG uRounds = Sanitized() ? 100 : 300;
  for (ULONG uRound = 0; uRound < uRounds; uRound++) {
    SPLIT_POINT* s = OpenSplitPointForTest(0, nullptr, {"e2e4"}, {"e7e5", "c7c5"}, root);
    SPLIT_POINT* t = OpenSplitPointForTest(1, s, path, {"b5a4", "b5c6"}, root);
    SEARCHER_CONTEXT_PTR owner = WaitingOwnerAt(s);
    const std::string sBefore = PositionToFenString(&owner->sPosition);
    ASSERT_EQ(ClaimSplitPointBelow(s), t);
    // t's owner, waiting for its workers: frees t as soon as the helper has
    // left, and t is claimed again at once for the next node.
    std::thread tOwner([t, &next] {
      SPIN_WAIT wait;
      while (t->uWorking.load(std::memory_order_acquire) != 2) wait.Pause();
      AcquireSpinLock(&g_SplitPoolLock);
      t->uWorking.store(0, std::memory_order_release);
      t->uWorking.store(2, std::memory_order_relaxed);
      for (ULONG k = 0; k < next.size(); k++) t->mvPath[k] = next[k];
      t->mvPath[next.size()] = SPLIT_PATH_END;
      ReleaseSpinLock(&g_SplitPoolLock);
    });
    HelpBelowSplitPoint(owner.get(), t);
    tOwner.join();
    ASSERT_EQ(owner->uPly, 1u) << "round " << uRound;
    ASSERT_EQ(PositionToFenString(&owner->sPosition), sBefore) << "round " << uRound;
    for (SPLIT_POINT* p : {s, t}) {
      p->uWorking = 0;
      p->pParent = nullptr;
    }
  }
}
