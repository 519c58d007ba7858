// The fixed-depth search end to end: mates at their exact distance, mated
// and stalemated roots, draws by repetition and by the fifty-move rule, a
// recognizer's bound that must not hide a lost piece, moves from the hash
// table that must not be made.
#include "search/search.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/options.h"
#include "game/gamelist.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/sig.h"
#include "position/verify.h"
#include "search/fixed.h"
#include "search/hash.h"
#include "search/repetition.h"
#include "search/tables.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

constexpr SCORE MateIn(ULONG uPlies) { return INFINITY_SCORE - static_cast<SCORE>(uPlies); }

class FixedDepthSearch : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchTables(); }
};

// Mates, with the distances a reference engine gives them, searched to the
// depth they need.  Checks are extended, so most are found well below
// their nominal depth; the last rows are mates in four found at three
// plies and mates in five found at four.
struct MATE_CASE {
  const char* szFen;
  ULONG uPliesToMate;
  ULONG uDepth;
  const char* szBest;
};
const MATE_CASE g_Mates[] = {
    // Back-rank mate in one.
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 1, "a1a8"},
    // Mates in two (Win At Chess 1, and a queen sacrifice on f7).
    {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 3, 2, "g3g6"},
    {"r1b2rk1/2p2ppp/p7/1p6/3P3q/1BP3bP/PP3QP1/RNB1R1K1 w - - 0 1", 3, 1, "f2f7"},
    // Mates in three, one for black.
    {"5rk1/n1p1R1bp/p2p4/1qpP1QB1/7P/2P3P1/PP3P2/6K1 w - - 0 1", 5, 3, "e7g7"},
    {"4r1k1/5bpp/2p5/3pr3/8/1B3pPq/PPR2P2/2R2QK1 b - - 0 1", 5, 4, "e5e1"},
    // Mates in four: after Qe8+ a defence that ends the search early would
    // make it look like a mate in three.
    {"k5r1/p4b2/2P5/5p2/3P1P2/4QBrq/P5P1/4R1K1 w - - 0 1", 7, 3, "e3e8"},
    {"r3r2k/2R3pp/pp1q1p2/8/3P3R/7P/PP3PP1/3Q2K1 w - - 0 1", 7, 3, "h4h7"},
    // Mates in five.
    {"3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1", 9, 4, "d6h2"},
    {"r2qkb1r/pppb2pp/2np1n2/5pN1/2BQP3/2N5/PPP2PPP/R1B1K2R w KQkq - 0 1", 9, 4, "c4f7"},
};

TEST_F(FixedDepthSearch, FindsMatesWithTheirExactDistance) {
  for (const MATE_CASE& mc : g_Mates) {
    SCOPED_TRACE(mc.szFen);
    const POSITION pos = PositionFromFen(mc.szFen);
    ResetSearchTables();
    const SEARCH_OUTCOME outcome = SearchPosition(pos, mc.uDepth);
    EXPECT_EQ(outcome.iScore, MateIn(mc.uPliesToMate));
    EXPECT_EQ(outcome.sBest, mc.szBest);
    EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
    // One iteration short of the depth needed, no mate is claimed.
    if (mc.uDepth > 1) {
      ResetSearchTables();
      EXPECT_LT(SearchPosition(pos, mc.uDepth - 1).iScore, MateIn(mc.uPliesToMate));
    }
    // Deeper iterations keep the distance, with the hash table full of mate
    // bounds from the earlier ones.
    ResetSearchTables();
    EXPECT_EQ(SearchPosition(pos, mc.uDepth + 2).iScore, MateIn(mc.uPliesToMate));
  }
}

TEST_F(FixedDepthSearch, TheMatedSideCountsTheDistanceToo) {
  // Win At Chess 1 after Qg6: every black move allows mate on the next move.
  const POSITION pos = PositionFromFen("2rr3k/pp3pp1/1nnqbNQp/3pN3/2pP4/2P5/PPB4P/R4RK1 b - - 1 1");
  const SEARCH_OUTCOME outcome = SearchPosition(pos, 3);
  EXPECT_EQ(outcome.iScore, -MateIn(2));
  ASSERT_FALSE(outcome.line.empty());
  EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
}

TEST_F(FixedDepthSearch, RootWithoutLegalMoves) {
  struct CASE {
    const char* szFen;
    SCORE iScore;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", -INFINITY_SCORE},  // mated
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},                                                 // stalemate
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFen);
    const SEARCH_OUTCOME outcome = SearchPosition(PositionFromFen(c.szFen), 4);
    EXPECT_EQ(outcome.iScore, c.iScore);
    EXPECT_EQ(outcome.sBest, "");
    EXPECT_TRUE(outcome.line.empty());
  }
}

TEST_F(FixedDepthSearch, PerpetualCheckIsScoredAsARepetition) {
  // White is a queen against a knight and a bishop down, but Nc3+ Kb4 Nd5+
  // Ka4 repeats the position.
  const POSITION pos = PositionFromFen("8/p5pq/8/p2N3p/k2P3P/8/KP3PB1/8 w - - 0 1");
  for (ULONG uDepth : {4u, 6u}) {
    ResetSearchTables();
    const SEARCH_OUTCOME outcome = SearchPosition(pos, uDepth);
    EXPECT_EQ(outcome.iScore, 0) << "depth " << uDepth;
    EXPECT_EQ(outcome.mvEnd, DRAWMOVE);
    EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
  }
}

TEST_F(FixedDepthSearch, APositionOfTheGameBeforeTheRootCountsAsARepetition) {
  // Black has a lone king against king and queen; the game went Kh8 Qd2 Kg8
  // Qc2, so Kh8 now repeats the position after the first move.
  g_Options.PostLines = FALSE;
  GameListNewGame(TRUE);
  ASSERT_EQ(GameListSetPosition("6k1/8/8/8/8/8/2Q5/4K3 b - - 0 1"), TRUE);
  SEARCHER_CONTEXT_PTR ctx = ContextFor(*GetRootPosition());
  for (const char* szMove : {"g8h8", "c2d2", "h8g8", "d2c2"}) {
    ASSERT_EQ(GameListAddMove(FindLegalMove(ctx.get(), szMove)), TRUE) << szMove;
    InitializeSearcherContext(GetRootPosition(), ctx.get());
  }
  const POSITION root = *GetRootPosition();

  const SEARCH_OUTCOME unaware = SearchPosition(root, 3);
  EXPECT_LT(unaware.iScore, -300) << "without the game the lone king is lost";

  ResetSearchTables();
  SetGameRepetitionLookup([](UINT64 u64Sig) -> FLAG { return GameListCountRepetitions(u64Sig) != 0; });
  const SEARCH_OUTCOME outcome = SearchPosition(root, 3);
  EXPECT_EQ(outcome.iScore, 0);
  EXPECT_EQ(outcome.sBest, "g8h8");
  EXPECT_EQ(outcome.mvEnd, DRAWMOVE);
  SetGameRepetitionLookup(nullptr);
  GameListReset();
}

// A position whose fifty-move counter is uFifty.
POSITION WithFiftyMoveCounter(const char* szFen, ULONG uFifty) {
  POSITION pos = PositionFromFen(szFen);
  pos.uFifty = uFifty;
  return pos;
}

TEST_F(FixedDepthSearch, TheFiftyMoveRuleDrawsUnlessTheLastMoveMates) {
  // A hundredth half-move without a capture or pawn move ends the game in a
  // draw: the queen up is worth nothing.
  const SEARCH_OUTCOME outcome = SearchPosition(WithFiftyMoveCounter("8/8/8/2k5/8/8/8/3QK3 w - - 0 1", 99), 4);
  EXPECT_EQ(outcome.iScore, 0);
  EXPECT_EQ(outcome.mvEnd, DRAWMOVE);
  // One half-move earlier the rule is not reached within the first ply.
  ResetSearchTables();
  EXPECT_GT(SearchPosition(WithFiftyMoveCounter("8/8/8/2k5/8/8/8/3QK3 w - - 0 1", 98), 1).iScore, 500);
  // But a mate given with the hundredth half-move stands.
  ResetSearchTables();
  const SEARCH_OUTCOME mate = SearchPosition(WithFiftyMoveCounter("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 99), 2);
  EXPECT_EQ(mate.iScore, MateIn(1));
  EXPECT_EQ(mate.sBest, "a1a8");
}

// The endgame recognizers' bounds must hold: with bishop and knight next to
// the bare king and unguarded, the king wins one of them, and a search
// that took the strong side's winning bound there would shun the fork.
TEST_F(FixedDepthSearch, TheBareKingForksBishopAndKnight) {
  for (ULONG uDepth : {3u, 6u}) {
    ResetSearchTables();
    const SEARCH_OUTCOME outcome = SearchPosition(PositionFromFen("8/8/5K2/8/1k1N4/3B4/8/8 b - - 0 1"), uDepth);
    EXPECT_EQ(outcome.sBest, "b4c3") << "depth " << uDepth;
    // Without tablebases the knight that is left still counts.
    EXPECT_GT(outcome.iScore, -400) << "depth " << uDepth;
  }
}

// A move in the hash table for a position that it does not fit (a
// signature collision, or a stale entry) must never be made: a node whose
// table entry offers one searches exactly as it does without it.
TEST_F(FixedDepthSearch, MovesFromTheHashTableThatDoNotFitAreNotMade) {
  struct CASE {
    const char* szRoot;
    const char* szRootMove;  // leads to the node searched, black to move
    MOVE mvPlanted;
  } cases[] = {
      // Castling without the right, onto the bishop's square.
      {"4kb1r/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", MOVE_BLACK_OO},
      // A move of a piece that is not there.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", MakeMoveValue(D8, D1, BLACK_QUEEN)},
      // A pawn stepping onto the last rank without promoting.
      {"4k3/8/8/8/8/8/1p6/3K4 w - - 0 1", "d1e1", MakeMoveValue(B2, B1, BLACK_PAWN)},
      // In check, a move that leaves the king in check.
      {"r3k3/8/8/8/8/8/8/1K5R w - - 0 1", "h1e1", MakeMoveValue(A8, A5, BLACK_ROOK)},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szRoot);
    // Searches the node three plies deep in a fresh context; returns the
    // score and the node count, and checks the position came back whole.
    auto searchNode = [&](bool fPlant) -> std::pair<SCORE, UINT64> {
      SEARCHER_CONTEXT_PTR ctx = ContextFor(PositionFromFen(c.szRoot));
      SetIterationTables(3);
      // The node reads its check from the flag of the move that led to it.
      MOVE mvRoot = FindLegalMove(ctx.get(), c.szRootMove);
      EXPECT_EQ(MakeMove(ctx.get(), mvRoot), TRUE);
      if (InCheck(&ctx->sPosition, ctx->sPosition.uToMove)) {
        UnmakeMove(ctx.get(), mvRoot);
        mvRoot.uMove |= MOVE_FLAG_CHECKING;
        EXPECT_EQ(MakeMove(ctx.get(), mvRoot), TRUE);
      }
      const POSITION node = ctx->sPosition;
      ResetSearchTables();
      if (fPlant) HashStoreLowerBound(c.mvPlanted, &node, -10000, 0, FALSE);
      ctx->fVerifyNullMove = TRUE;
      const SCORE iScore = Search(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE, 3 * ONE_PLY);
      EXPECT_EQ(PositionSig(&ctx->sPosition), PositionSig(&node));
      for (COOR sq = 0; sq < 128; sq++) {
        if (IsOnBoard(sq)) {
          EXPECT_EQ(ctx->sPosition.rgSquare[sq].pPiece, node.rgSquare[sq].pPiece);
        }
      }
      const char* szFailure = "";
      EXPECT_EQ(VerifyPosition(&ctx->sPosition, TRUE, &szFailure), TRUE) << szFailure;
      return {iScore, ctx->sCounters.u64Nodes};
    };
    const std::pair<SCORE, UINT64> clean = searchNode(false);
    const std::pair<SCORE, UINT64> planted = searchNode(true);
    EXPECT_EQ(planted.first, clean.first);
    EXPECT_EQ(planted.second, clean.second);
  }
}

}  // namespace
