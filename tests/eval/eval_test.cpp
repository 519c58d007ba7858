// The evaluation frame: material terms, the lazy return, the positional
// margin, the two hashes, the threat records and the per-ply fields.  The
// pawn-structure and passer terms are switched off here (their own tests
// cover them), so the figures are the frame's alone.
#include "eval/eval.h"

#include <gtest/gtest.h>

#include <string>

#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/threat.h"
#include "base/options.h"
#include "position/sig.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

// The frame's terms alone: the piece and king parameters and the side to
// move's tempo are 0 here.
class EvalFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureContext();
    ClearThreatTable();
  }

  // A context shared by the tests of this file; each test sets it up anew.
  static SEARCHER_THREAD_CONTEXT* EnsureContext() {
    static SEARCHER_CONTEXT_PTR s_ctx = NewSearcherContext();
    return s_ctx.get();
  }

  // ctx holding the position with fresh counters and margin, both hashes
  // cleared.
  SEARCHER_THREAD_CONTEXT* Load(const std::string& sFen, INT iMargin = 133) {
    SEARCHER_THREAD_CONTEXT* ctx = EnsureContext();
    const POSITION pos = PositionFromFen(sFen);
    InitializeSearcherContext(&pos, ctx);
    ctx->iPositionalMargin = iMargin;
    return ctx;
  }

  PAWN_TERMS_OFF m_pawnTermsOff;
  PIECE_TERMS_OFF m_pieceTermsOff;
  PARAMETERS_OFF m_tempoOff{{Table(g_iSideToMove)}};
};

// The side to move has the tempo, whichever side it is, in the full score
// and in the lazy one.
TEST_F(EvalFrame, TheSideToMoveHasTheTempo) {
  m_tempoOff.Restore(g_iSideToMove);
  ASSERT_NE(g_iSideToMove[0], 0);
  for (const char* szFen : {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
                            "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 b - - 0 1"}) {
    SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
    EXPECT_EQ(FullEval(ctx, szFen), g_iSideToMove[0]) << szFen;
  }
  // A knight ahead, far outside the window: the lazy return keeps it.
  const char* szAhead = "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 b - - 0 1";
  SEARCHER_THREAD_CONTEXT* ctx = Load(szAhead);
  const SCORE iFull = FullEval(ctx, szAhead);
  ctx = Load(szAhead);
  EXPECT_EQ(Eval(ctx, 2000, 2001), iFull);
  EXPECT_EQ(ctx->sCounters.u64LazyEvals, 1u);
}

// The material terms of the frame, for the side to move.  Class of the
// imbalance (by the unsigned intermediate): a minor piece ahead is class 2,
// the exchange class 0, a queen against two rooks class 0 for the rooks, a
// queen against three minor pieces wraps into class 2.  Where the pawns
// differ, the space term (half the ranks of the stop squares a side's own
// pawns guard, which has no parameter) is in the figures too; each bishop
// adds a fixed 16 of its own terms.
TEST_F(EvalFrame, MaterialImbalanceAndBishopPair) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iExpected;
  } cases[] = {
      {"knight ahead, class 2: 300 + 36 + 150", "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1", 486},
      {"the same, black to move", "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 b - - 0 1", -486},
      {"the exchange, class 0: 200 + 28 + 81", "1n2k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1", 309},
      {"queen against rooks, class 0 for black: -25 - 28 - 81", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1",
       -134},
      {"queen against three minors wraps to class 2: 75 + 36 + 116 - 16",
       "1nbnk3/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", 211},
      {"queen and knight against two rooks, class 1: 275 + 32 + 109",
       "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/1N1QK3 w - - 0 1", 416},
      {"the side ahead without pawns: no trade-down term, -500 - 10 - 12 (black's space) - 3 * 2 (black's "
       "king beside its passers d7, e7, f7)",
       "4k3/pppppppp/8/8/8/8/8/1N2K3 w - - 0 1", -528},
      {"a pawn ahead: no imbalance, 100 + 12 - 10 (space)", "1n2k3/ppppppp1/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1", 102},
      {"bishop pair with 16 pawns: -40 - 2 * 16", "2b1kb2/pppppppp/8/8/8/8/PPPPPPPP/1N2K1N1 w - - 0 1", -72},
      {"bishop pair without pawns: -53 - 2 * 16", "2b1kb2/8/8/8/8/8/8/1N2K1N1 w - - 0 1", -85},
      {"two bishops on light squares are no pair: - 2 * 16", "2b1k3/1b6/8/8/8/8/8/1N2K1N1 w - - 0 1", -32},
      {"the initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(FullEval(Load(c.szFen), c.szFen), c.iExpected) << c.szWhat;
  }
}

// The material mix scores each side's men by pairs of kinds, in quarters of
// a centipawn: its own kinds with each other (the square of a count for a
// kind with itself) and against the other side's lower kinds.  The tables
// are 0 by default; here single entries are set, and the difference they
// make is checked for the side to move and in the colour-swapped mirror.
TEST_F(EvalFrame, TheMaterialMixScoresPairsOfKinds) {
  PARAMETERS_OFF mixOff{{Table(g_iMaterialMixOwn), Table(g_iMaterialMixTheirs)}};
  struct CASE {
    const char* szWhat;
    const char* szFen;
    INT* piEntry;
    INT iValue;
    SCORE iDifference;  // for the side to move
  } cases[] = {
      // 1 knight x 4 own pawns x 8 = 32 quarters; black has no knight.
      {"a knight with its pawns", "2b1k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - - 0 1", &g_iMaterialMixOwn[2 * 3 / 2 + 1], 8, 8},
      // White's rook against 6 black pawns: -24 quarters; black's against 3: -12.
      {"a rook against the enemy's pawns", "r3k3/pppppp2/8/8/8/8/PPP5/R3K3 w - - 0 1",
       &g_iMaterialMixTheirs[4 * 3 / 2 + 1], -4, -3},
      // Two rooks: 2 x 2 x -20 = -80 quarters, one rook: -20.
      {"two rooks together", "r3k3/pppp4/8/8/8/8/PPPP4/R3K2R w - - 0 1", &g_iMaterialMixOwn[4 * 5 / 2 + 4], -20, -15},
      // White's bishops are on both colours, black's on one: the pair is white's alone.
      {"the bishop pair", "1b2kb2/pppp4/8/8/8/8/PPPP4/2B1KB2 w - - 0 1", &g_iMaterialMixOwn[0], 12, 3},
      // A queen against a black queen and two knights: 1 x (2 x 6) quarters for white.
      {"a queen against knights", "1n1qk1n1/pppp4/8/8/8/8/PPPP4/3QK3 w - - 0 1", &g_iMaterialMixTheirs[5 * 4 / 2 + 2], 6,
       3},
  };
  for (const CASE& c : cases) {
    SEARCHER_THREAD_CONTEXT* ctx = Load(c.szFen);
    const SCORE iWithout = FullEval(ctx, c.szFen);
    const std::string sMirror = MirroredFen(c.szFen);
    ctx = Load(sMirror);
    const SCORE iMirrorWithout = FullEval(ctx, sMirror);
    *c.piEntry = c.iValue;
    ctx = Load(c.szFen);
    EXPECT_EQ(FullEval(ctx, c.szFen) - iWithout, c.iDifference) << c.szWhat;
    ctx = Load(sMirror);
    EXPECT_EQ(FullEval(ctx, sMirror) - iMirrorWithout, c.iDifference) << c.szWhat << ", mirrored";
    *c.piEntry = 0;
  }
}

// With at most one piece a side: opposite-coloured bishops halve both
// scores (each truncated), a lone bishop against a knight gains with pawns
// on both wings.  Each bishop adds a fixed 16 of its own terms.
TEST_F(EvalFrame, DrawishMaterial) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iExpected;
  } cases[] = {
      {"opposite bishops, with space 6 and 3 and black's king beside its passers g7, h7: 33489 / 2 - 33290 / 2",
       "5bk1/6pp/8/8/8/8/PPPP4/5BK1 w - - 0 1", 99},
      {"bishops of one colour: 200 + 6 - 3 - 2 * 2", "2b3k1/6pp/8/8/8/8/PPPP4/5BK1 w - - 0 1", 199},
      {"bishop against knight, pawns on a and h: 33 + 16", "1n4k1/p6p/8/8/8/8/P6P/5BK1 w - - 0 1", 49},
      {"the same for black's bishop", "1b4k1/p6p/8/8/8/8/P6P/5NK1 w - - 0 1", -49},
      {"pawns on c and f count as both wings", "1n4k1/2p2p2/8/8/8/8/2P2P2/5BK1 w - - 0 1", 49},
      {"pawns on d and e only", "1n4k1/3pp3/8/8/8/8/3PP3/5BK1 w - - 0 1", 16},
      {"one wing only: white's space 3 and the bishop's 16", "1n4k1/p1p5/8/8/8/8/PP6/5BK1 w - - 0 1", 19},
      {"two pieces a side: no correction", "1nb3k1/p6p/8/8/8/8/P6P/4NBK1 w - - 0 1", 0},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(FullEval(Load(c.szFen), c.szFen), c.iExpected) << c.szWhat;
  }
}

// The lazy test and estimate on the initial position (s = 0, margin 133 +
// 50, no passers; each king zone counts the enemy queen, aimed down the
// d-file, so the king-danger term is 50 - 50 / 2 = 25): the evaluation
// returns lazily exactly when s + 208 <= alpha or s - 208 >= beta.
TEST_F(EvalFrame, LazyReturnBoundaries) {
  const char* szFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  struct CASE {
    SCORE iAlpha, iBeta;
    bool fLazy;
  } cases[] = {
      {208, 209, true},   {207, 208, false}, {184, 185, false}, {183, 184, false},
      {-209, -208, true}, {-208, -207, false}, {-32767, 32767, false}, {-32767, -208, true},
      {208, 32767, true},
  };
  for (const CASE& c : cases) {
    SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
    EXPECT_EQ(Eval(ctx, c.iAlpha, c.iBeta), 0);
    EXPECT_EQ(ctx->sCounters.u64LazyEvals, c.fLazy ? 1u : 0u) << c.iAlpha << ".." << c.iBeta;
    EXPECT_EQ(ctx->sCounters.u64FullEvals, c.fLazy ? 0u : 1u) << c.iAlpha << ".." << c.iBeta;
  }
}

// The passer estimate widens the bound on the side with passed pawns: the
// two white passers a2 and b2 against black's lone rook (5 pawns of
// material) add 2 * 43 when white is to move and below the window.  The
// material-level score is 200 and the pawns' space 3; the full evaluation
// adds the same 86 for the passers.
TEST_F(EvalFrame, LazyEstimateCountsPassers) {
  const char* szFen = "r3k3/8/8/8/8/8/PP6/R3K3 w - - 0 1";
  g_iPasserByEnemyMaterial[5] = 43;
  for (const auto& [iAlpha, fLazy] : {std::pair{203 + 183 + 17 + 86, true}, {203 + 183 + 17 + 85, false}}) {
    SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
    EXPECT_EQ(Eval(ctx, iAlpha, iAlpha + 1), fLazy ? 203 : 289);
    EXPECT_EQ(ctx->sCounters.u64LazyEvals, fLazy ? 1u : 0u) << iAlpha;
    EXPECT_EQ(PawnHashEntry(ctx, PawnHashKey(&ctx->sPosition))->u64Passers[WHITE],
              (UINT64{1} << 48) | (UINT64{1} << 49));
  }
}

// After a lazy return the margin is at most 200; after a full evaluation it
// follows the distance d between score and material balance: up to d at
// once, else down by a quarter of the gap, never below 100.
TEST_F(EvalFrame, PositionalMargin) {
  const char* szEven = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";  // d = 0
  const char* szKnightUp = "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1";          // d = 186
  struct CASE {
    const char* szFen;
    INT iBefore;
    SCORE iAlpha;
    INT iAfter;
  } cases[] = {
      {szEven, 500, 5000, 200},  {szEven, 150, 5000, 150},  {szEven, 133, -32767, 100},
      {szEven, 101, -32767, 100}, {szEven, 1000, -32767, 750}, {szKnightUp, 133, -32767, 186},
      {szKnightUp, 300, -32767, 272}, {szKnightUp, 10, -32767, 186},
  };
  for (const CASE& c : cases) {
    SEARCHER_THREAD_CONTEXT* ctx = Load(c.szFen, c.iBefore);
    Eval(ctx, c.iAlpha, c.iAlpha < 0 ? 32767 : c.iAlpha + 1);
    EXPECT_EQ(ctx->iPositionalMargin, c.iAfter) << c.szFen << " from " << c.iBefore;
  }
}

TEST_F(EvalFrame, EvaluationHashHitRestoresTheMargin) {
  const char* szFen = "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1";
  SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
  ASSERT_EQ(Eval(ctx, -32767, 32767), 486);
  EXPECT_EQ(ctx->iLastEval, 486);
  const INT iMargin = ctx->iPositionalMargin;
  ctx->iPositionalMargin = 999;
  ctx->iLastEval = 0;
  EXPECT_EQ(Eval(ctx, -32767, 32767), 486);
  EXPECT_EQ(ctx->sCounters.u64EvalHashHits, 1u);
  EXPECT_EQ(ctx->sCounters.u64FullEvals, 1u);
  EXPECT_EQ(ctx->sCounters.u64PawnProbes, 1u) << "a hash hit probes no pawns";
  EXPECT_EQ(ctx->iPositionalMargin, iMargin);
  EXPECT_EQ(ctx->iLastEval, 0) << "only full evaluations store the last evaluation";

  // The search's probe sees the same entry.
  ctx->iPositionalMargin = 999;
  SCORE iScore = 0;
  EXPECT_TRUE(ProbeEvalHash(ctx, &iScore));
  EXPECT_EQ(iScore, 486);
  EXPECT_EQ(ctx->iPositionalMargin, iMargin);
}

TEST_F(EvalFrame, LazyReturnStoresNothing) {
  const char* szFen = "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1";
  SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
  ctx->iLastEval = 7;
  EXPECT_EQ(Eval(ctx, 5000, 5001), 486);
  EXPECT_EQ(ctx->sCounters.u64LazyEvals, 1u);
  SCORE iScore = 0;
  EXPECT_FALSE(ProbeEvalHash(ctx, &iScore));
  EXPECT_EQ(ctx->iLastEval, 7);
  EXPECT_EQ(Eval(ctx, -32767, 32767), 486);
  EXPECT_EQ(ctx->sCounters.u64FullEvals, 1u);
}

// An entry of the right key without a score (32768) hands on its margin and
// trapped pieces and the evaluation goes on; here the trapped black knight,
// which the white pawn wins, becomes a trapped threat of the side to move.
// Black's score: 300 - 100 material, -10 for the lone piece without pawns.
TEST_F(EvalFrame, EntryWithoutAScoreGoesOn) {
  const char* szFen = "4k3/8/8/3n4/4P3/8/8/4K3 b - - 0 1";
  SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
  const POSITION pos = ctx->sPosition;
  EVAL_HASH_ENTRY* pEntry = &ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)];
  *pEntry = EVAL_HASH_ENTRY{PositionSig(&pos), INVALID_SCORE, 777, {D5, ILLEGAL_COORD}};
  SCORE iScore = 0;
  EXPECT_FALSE(ProbeEvalHash(ctx, &iScore)) << "the search sees no score";
  EXPECT_EQ(Eval(ctx, -32767, 32767), 190);
  EXPECT_EQ(ctx->sCounters.u64EvalHashHits, 0u);
  EXPECT_EQ(ctx->sCounters.u64FullEvals, 1u);
  EXPECT_EQ(ctx->iPositionalMargin, 777 - (777 - 10) / 4) << "the margin came from the entry";
  EXPECT_EQ(pEntry->iScore, 190);
  EXPECT_EQ(pEntry->cTrapped[BLACK], static_cast<COOR>(D5));

  THREAT_ENTRY threat;
  ASSERT_TRUE(ReadThreatEntry(&pos, &threat));
  EXPECT_EQ(threat.cTrappedSq[BLACK], D5);
  EXPECT_EQ(threat.cHangingSq[BLACK], D5) << "the knight also hangs";
  EXPECT_EQ(threat.uHangingCount[BLACK], 1);
}

// Entries are used only when their whole key matches.
TEST_F(EvalFrame, HashEntriesOfOtherPositionsAreNotUsed) {
  const char* szFen = "4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1";
  SEARCHER_THREAD_CONTEXT* ctx = Load(szFen);
  const POSITION pos = ctx->sPosition;
  const UINT64 u64Other = UINT64{1} << 40;
  ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)] =
      EVAL_HASH_ENTRY{PositionSig(&pos) ^ u64Other, 12345, 500, {A8, A8}};
  PAWN_HASH_ENTRY* pPawns = PawnHashEntry(ctx, PawnHashKey(&pos));
  *pPawns = PAWN_HASH_ENTRY{};
  pPawns->u64Key = PawnHashKey(&pos) ^ u64Other;
  pPawns->iPawnScore[WHITE] = 500;
  EXPECT_EQ(Eval(ctx, -32767, 32767), 486);
  EXPECT_EQ(ctx->sCounters.u64EvalHashHits, 0u);
  EXPECT_EQ(ctx->sCounters.u64PawnHits, 0u);
  EXPECT_EQ(pPawns->u64Key, PawnHashKey(&pos)) << "the pawn entry was replaced";
  EXPECT_EQ(pPawns->iPawnScore[WHITE], 12) << "the space of the eight pawns alone";
  EXPECT_EQ(ctx->iPositionalMargin, 186) << "the margin did not come from the stale entry";
}

// The pawn entry is shared by positions with the same pawns (and the same
// rooks, queens and bare kings, which the analysis reads), and its score
// counts for each colour.
TEST_F(EvalFrame, PawnHashIsKeyedOnThePawns) {
  SEARCHER_THREAD_CONTEXT* ctx = Load("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1");
  PAWN_HASH_ENTRY* pPawns = PawnHashEntry(ctx, PawnHashKey(&ctx->sPosition));
  Eval(ctx, -32767, 32767);
  EXPECT_EQ(ctx->sCounters.u64PawnHits, 0u);
  EXPECT_EQ(pPawns->u64Key, PawnHashKey(&ctx->sPosition));
  pPawns->iPawnScore[WHITE] = 25;
  pPawns->iPawnScore[BLACK] = 5;

  const POSITION other = PositionFromFen("4k3/pppppppp/8/8/8/8/PPPPPPPP/3NK3 b - - 0 1");
  ReInitializeSearcherContext(&other, ctx);
  EXPECT_EQ(Eval(ctx, -32767, 32767), -(486 + 20));
  EXPECT_EQ(ctx->sCounters.u64PawnProbes, 1u);
  EXPECT_EQ(ctx->sCounters.u64PawnHits, 1u);
}

// The fields the frame sets, and the ply record it fills from what the
// pieces and kings left: here both queens and rooks are shut in (the queen,
// traced after the rook, is the trapped piece), and only the lost castling
// rights count for king safety, both of black's and white's short one.
TEST_F(EvalFrame, WorkingFieldsAndPlyRecord) {
  g_iLostCastlingRight = -23;
  SEARCHER_THREAD_CONTEXT* ctx = Load("rnbqk3/pppppppp/8/8/8/8/PPPPPPPP/RNBQK3 w Q - 0 1");
  POSITION* pos = &ctx->sPosition;
  PAWN_HASH_ENTRY* pPawns = PawnHashEntry(ctx, PawnHashKey(pos));
  *pPawns = PAWN_HASH_ENTRY{};
  pPawns->u64Key = PawnHashKey(pos);
  pPawns->uRams = 3;
  pPawns->uUnmoved[BLACK] = 5;
  pPawns->uUnmoved[WHITE] = 4;
  ctx->uPly = 3;
  ctx->sPlyInfo[3].iKingSafety[BLACK] = ctx->sPlyInfo[3].iKingSafety[WHITE] = 77;
  ctx->sPlyInfo[3].uMinMobility[BLACK] = ctx->sPlyInfo[3].uMinMobility[WHITE] = 77;
  pos->iTropism[WHITE] = 99;
  Eval(ctx, -32767, 32767);
  EXPECT_EQ(pos->uNonPawnMatInPawns[WHITE], 20u) << "rook, knight, bishop and queen: 2075";
  EXPECT_EQ(pos->uNonPawnMatInPawns[BLACK], 20u);
  EXPECT_EQ(pos->uClosedness, 16u + 3u - 9u);
  EXPECT_EQ(pos->iTropism[WHITE], 0);
  EXPECT_EQ(pos->cTrapped[WHITE], static_cast<COOR>(D1));
  EXPECT_EQ(pos->cTrapped[BLACK], static_cast<COOR>(D8));
  EXPECT_EQ(ctx->sPlyInfo[3].iKingSafety[BLACK], -46);
  EXPECT_EQ(ctx->sPlyInfo[3].iKingSafety[WHITE], -23);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    EXPECT_EQ(pos->uMinMobility[c], 0u);
    EXPECT_EQ(ctx->sPlyInfo[3].uMinMobility[c], 0u);
  }
  EXPECT_EQ(ctx->sPlyInfo[2].iKingSafety[WHITE], 0) << "only the current ply is written";
}

// Pieces of the side to move that the other side wins on their square are
// recorded as hanging; the other side's pieces are not.
TEST_F(EvalFrame, HangingPiecesOfTheSideToMove) {
  struct CASE {
    const char* szFen;
    ULONG uColor;
    COOR cHanging;
  } cases[] = {
      {"4k3/8/8/3p4/4N3/8/8/4K3 w - - 0 1", WHITE, E4},
      {"4k3/8/8/3p4/4N3/5P2/8/4K3 w - - 0 1", WHITE, E4},  // defended, still loses 2
      {"4k3/8/8/3n4/4P3/8/8/4K3 b - - 0 1", BLACK, D5},
      {"4k3/8/8/3p4/4N3/8/8/4K3 b - - 0 1", WHITE, ILLEGAL_COORD},
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", WHITE, ILLEGAL_COORD},
  };
  for (const CASE& c : cases) {
    ClearThreatTable();  // both sides to move share an entry
    SEARCHER_THREAD_CONTEXT* ctx = Load(c.szFen);
    Eval(ctx, -32767, 32767);
    THREAT_ENTRY threat;
    const FLAG fFound = ReadThreatEntry(&ctx->sPosition, &threat);
    if (c.cHanging == ILLEGAL_COORD) {
      EXPECT_FALSE(fFound && threat.uHangingCount[c.uColor] != 0) << c.szFen;
    } else {
      ASSERT_TRUE(fFound) << c.szFen;
      EXPECT_EQ(threat.cHangingSq[c.uColor], c.cHanging) << c.szFen;
      EXPECT_EQ(threat.uHangingCount[c.uColor], 1) << c.szFen;
    }
  }
}

// A trapped piece that can be won belongs to the side that just moved: it
// is recorded as hanging, not as trapped.
TEST_F(EvalFrame, TrappedPieceOfTheSideThatMoved) {
  SEARCHER_THREAD_CONTEXT* ctx = Load("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
  const POSITION pos = ctx->sPosition;
  ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)] =
      EVAL_HASH_ENTRY{PositionSig(&pos), INVALID_SCORE, 133, {D5, ILLEGAL_COORD}};
  Eval(ctx, -32767, 32767);
  THREAT_ENTRY threat;
  ASSERT_TRUE(ReadThreatEntry(&pos, &threat));
  EXPECT_EQ(threat.cHangingSq[BLACK], D5);
  EXPECT_EQ(threat.cTrappedSq[BLACK], ILLEGAL_COORD);
}

TEST_F(EvalFrame, CorruptPieceListIsAPanic) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SEARCHER_THREAD_CONTEXT* ctx = Load("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
  ctx->sPosition.rgSquare[E4].pPiece = WHITE_PAWN;
  EXPECT_EXIT(Eval(ctx, -32767, 32767), ::testing::ExitedWithCode(255), "Location: eval at line 2370\n");
}

TEST_F(EvalFrame, FullWindowNeverReturnsLazily) {
  // Far more material than a game can have, and margins from none to huge.
  const char* rgFen[] = {
      "QQQQQQQk/QQQQQQQQ/8/8/8/8/8/K7 w - - 0 1",
      "QQQQQQQk/QQQQQQQQ/8/8/8/8/8/K7 b - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
  };
  for (const char* szFen : rgFen) {
    for (INT iMargin : {0, 100, 200, 20000}) {
      SEARCHER_THREAD_CONTEXT* ctx = Load(szFen, iMargin);
      Eval(ctx, -32767, 32767);
      EXPECT_EQ(ctx->sCounters.u64LazyEvals, 0u) << szFen << " margin " << iMargin;
    }
  }
}

}  // namespace
