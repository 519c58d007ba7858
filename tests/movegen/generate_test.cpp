#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "eval/threat.h"
#include "movegen/generate.h"
#include "movegen/see.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "support/positions.h"

namespace {

std::vector<MOVE_STACK_MOVE_VALUE_FLAGS> ListOf(SEARCHER_THREAD_CONTEXT* ctx) {
  const ULONG uPly = ctx->uPly;
  return std::vector<MOVE_STACK_MOVE_VALUE_FLAGS>(&ctx->sMoveStack.mvf[ctx->sMoveStack.uBegin[uPly]],
                                                  &ctx->sMoveStack.mvf[ctx->sMoveStack.uEnd[uPly]]);
}

std::vector<std::string> TextsOf(const std::vector<MOVE_STACK_MOVE_VALUE_FLAGS>& list) {
  std::vector<std::string> v;
  for (const auto& e : list) v.push_back(MoveToCoordinate(e.mv).sz);
  return v;
}


TEST(Generator, InitialPositionOrder) {
  auto ctx = ContextFor(PositionFromFen(STARTING_POSITION));
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_FOR_PERFT);
  const std::vector<std::string> expected = {"g1f3", "g1h3", "b1a3", "b1c3", "a2a3", "a2a4", "b2b3",
                                             "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                             "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
  EXPECT_EQ(TextsOf(ListOf(ctx.get())), expected);
  EXPECT_EQ(ctx->sMoveStack.uGenInfo[0] & 0xFF, 20u);
  EXPECT_EQ(ctx->sMoveStack.uBegin[1], 20u);
}

TEST(Generator, SeventhRankPawnPromotionOrder) {
  auto ctx = ContextFor(PositionFromFen("k1r1r3/3P4/8/8/8/8/8/K7 w - - 0 1"));
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_FOR_PERFT);
  std::vector<std::string> pawnMoves;
  for (const std::string& s : TextsOf(ListOf(ctx.get()))) {
    if (s.rfind("d7", 0) == 0) pawnMoves.push_back(s);
  }
  const std::vector<std::string> expected = {"d7d8q", "d7d8r", "d7d8b", "d7d8n", "d7e8q", "d7e8r",
                                             "d7e8b", "d7e8n", "d7c8q", "d7c8r", "d7c8b", "d7c8n"};
  EXPECT_EQ(pawnMoves, expected);
  for (const auto& e : ListOf(ctx.get())) {
    if (e.mv.IsPromotion()) {
      EXPECT_TRUE(e.mv.IsSpecial());
    }
  }
}

// The legal moves found without the evasion generator: every pseudo-legal
// move (but castling when in check, which make does not test), made with the
// escape flag so that make tests the king fully.
std::set<ULONG> LegalByBruteForce(SEARCHER_THREAD_CONTEXT* ctx) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  ms->uGenPly = uPly;
  ms->uEnd[uPly] = ms->uBegin[uPly];
  GenerateAllMoves(ms, &ctx->sPosition);
  const std::vector<MOVE_STACK_MOVE_VALUE_FLAGS> list = ListOf(ctx);
  const bool fInCheck = InCheck(&ctx->sPosition, ctx->sPosition.uToMove) != 0;
  std::set<ULONG> legal;
  for (const auto& e : list) {
    if (e.mv.IsCastle() && fInCheck) continue;
    const MOVE mv{e.mv.uMove | MOVE_FLAG_ESCAPE};
    if (!MakeMove(ctx, mv)) continue;
    UnmakeMove(ctx, mv);
    legal.insert(mv.uMove & MOVE_IDENTITY_MASK);
  }
  return legal;
}

std::set<ULONG> LegalOfList(SEARCHER_THREAD_CONTEXT* ctx) {
  std::set<ULONG> legal;
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& e) {
    legal.insert(e.mv.uMove & MOVE_IDENTITY_MASK);
    return true;
  });
  return legal;
}

// Evasions are exactly the legal moves, checked in every position in check
// met within two plies of the suite positions.
void CheckEvasionsBelow(SEARCHER_THREAD_CONTEXT* ctx, int iDepth, const std::string& sFen, ULONG* puChecked) {
  const POSITION* pos = &ctx->sPosition;
  if (InCheck(pos, pos->uToMove)) {
    const std::set<ULONG> expected = LegalByBruteForce(ctx);
    GenerateMoves(ctx, MOVE{0}, GENERATE_ESCAPES);
    for (const auto& e : ListOf(ctx)) EXPECT_TRUE(e.mv.IsEscape()) << sFen;
    EXPECT_EQ(LegalOfList(ctx), expected) << sFen << " at ply " << ctx->uPly << ": " << PositionToFenString(pos);
    (*puChecked)++;
  }
  if (iDepth == 0) return;
  const std::vector<MOVE> moves = LegalMoves(ctx);
  for (MOVE mv : moves) {
    ASSERT_EQ(MakeMove(ctx, mv), TRUE);
    CheckEvasionsBelow(ctx, iDepth - 1, sFen, puChecked);
    UnmakeMove(ctx, mv);
  }
}

TEST(Generator, EvasionsAreExactlyTheLegalMoves) {
  ULONG uChecked = 0;
  for (const std::string& sFen : SuiteFens()) {
    auto ctx = ContextFor(PositionFromFen(sFen));
    CheckEvasionsBelow(ctx.get(), 2, sFen, &uChecked);
  }
  EXPECT_GT(uChecked, 5000u);
}

// The scoring modes keep the list whole: captures-and-checks and captures
// list the same legal moves as the all-moves mode.
TEST(Generator, ScoringModesKeepTheWholeList) {
  ULONG uPositions = 0;
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    if (InCheck(&pos, pos.uToMove)) continue;
    auto ctx = ContextFor(pos);
    const std::set<ULONG> expected = LegalByBruteForce(ctx.get());
    for (ULONG uMode : {GENERATE_ALL_MOVES, GENERATE_CAPTURES_AND_CHECKS, GENERATE_CAPTURES}) {
      GenerateMoves(ctx.get(), MOVE{0}, uMode);
      EXPECT_EQ(LegalOfList(ctx.get()), expected) << sFen << " mode " << uMode;
    }
    uPositions++;
  }
  EXPECT_GT(uPositions, 400u);
}

// The ray test against making the move and asking whether the other king
// is attacked.
TEST(Generator, CheckingMovesMatchMakeAndInCheck) {
  ULONG uChecks = 0;
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    if (InCheck(&pos, pos.uToMove)) continue;
    auto ctx = ContextFor(pos);
    GenerateMoves(ctx.get(), MOVE{0}, GENERATE_CAPTURES_AND_CHECKS);
    for (const auto& e : ListOf(ctx.get())) {
      const bool fFlagged = e.mv.IsChecking();
      EXPECT_EQ(IsCheckingMove(ctx.get(), e.mv) != 0, fFlagged);
      if (!MakeMove(ctx.get(), e.mv)) continue;
      const bool fGivesCheck = InCheck(&ctx->sPosition, ctx->sPosition.uToMove) != 0;
      UnmakeMove(ctx.get(), e.mv);
      EXPECT_EQ(fFlagged, fGivesCheck) << sFen << " " << MoveToCoordinate(e.mv).sz;
      uChecks += fGivesCheck;
    }
  }
  EXPECT_GT(uChecks, 500u);
}

struct CHECK_CASE {
  const char* szFen;
  const char* szMove;
  bool fChecks;
};

TEST(Generator, CheckingMoveCases) {
  const CHECK_CASE cases[] = {
      {"8/5k2/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},   // the rook lands on f1 facing f7
      {"8/4k3/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},
      {"k7/8/8/8/4N3/8/6B1/K7 w - - 0 1", "e4c5", true},  // discovered by the bishop
      {"k7/8/8/8/4N3/8/6B1/K7 w - - 0 1", "e4d6", true},
      {"1k6/8/8/8/4N3/8/6B1/K7 w - - 0 1", "e4c5", false},
      {"k7/8/8/8/8/8/8/K2N4 w - - 0 1", "d1b2", false},
      {"k7/8/8/8/8/8/1N6/K7 w - - 0 1", "b2c4", false},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},     // the rook lands on d1
      {"2k5/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},
      {"k7/2P5/8/8/8/8/8/K7 w - - 0 1", "c7c8q", true},     // promoted queen checks along the rank
      {"k7/2P5/8/8/8/8/8/K7 w - - 0 1", "c7c8n", false},
      {"1k6/2P5/8/8/8/8/8/K7 w - - 0 1", "c7c8n", false},
      {"3k4/2P5/8/8/8/8/8/K7 w - - 0 1", "c7c8r", true},
      {"3k4/2P5/8/8/8/8/8/K7 w - - 0 1", "c7c8b", false},
      {"8/8/8/1k1pP2R/8/8/8/K7 w - d6 0 1", "e5d6", true},  // en passant opens the fifth rank
      {"8/8/8/K2pP2k/8/8/8/8 w - d6 0 1", "e5d6", false},
  };
  for (const CHECK_CASE& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    GenerateMoves(ctx.get(), MOVE{0}, GENERATE_CAPTURES_AND_CHECKS);
    MOVE mv{0};
    for (const auto& e : ListOf(ctx.get())) {
      if (std::string(MoveToCoordinate(e.mv).sz) == c.szMove) mv = e.mv;
    }
    ASSERT_FALSE(mv.IsNull()) << c.szMove << " not generated in " << c.szFen;
    EXPECT_EQ(IsCheckingMove(ctx.get(), mv) == 8, c.fChecks) << c.szFen << " " << c.szMove;
  }
}

TEST(Generator, DoubleCheckGivesOnlyKingMoves) {
  // Rook e1 and knight f3... the black king on e5 is checked by the rook on
  // e1 and the knight on d3.
  const POSITION pos = PositionFromFen("8/8/8/4k3/8/3N4/8/K3R3 b - - 0 1");
  ASSERT_EQ(InCheck(&pos, BLACK), TRUE);
  auto ctx = ContextFor(pos);
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ESCAPES);
  EXPECT_EQ((ctx->sMoveStack.uGenInfo[0] >> 16) & 0xFF, 2u);
  ULONG uKingMoves = 0;
  for (const auto& e : ListOf(ctx.get())) {
    EXPECT_TRUE(IsKing(e.mv.pMoved()));
    uKingMoves++;
  }
  EXPECT_EQ((ctx->sMoveStack.uGenInfo[0] >> 8) & 0xFF, uKingMoves);
  EXPECT_EQ(ctx->sMoveStack.uGenInfo[0] & 0xFF, uKingMoves);
  EXPECT_GT(uKingMoves, 0u);
}

TEST(Generator, EvasionCases) {
  struct Case {
    const char* szFen;
    std::vector<std::string> mustHave;
    std::vector<std::string> mustNotHave;
  };
  const std::vector<Case> cases = {
      // Rook checks along the rank: the king may not step away along it.
      {"4k3/8/8/8/8/8/r5K1/8 w - - 0 1", {"g2g3", "g2f1"}, {"g2h2"}},
      // A pinned knight and a pinned bishop get no evasion at all.
      {"4r2k/8/8/8/1b6/8/3NB3/r3K3 w - - 0 1", {"e1f2"}, {"d2b1", "e2d1", "e1f1", "e1d1"}},
      // The checking pawn of a double push is taken en passant.
      {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", {"e4d3", "c5d4"}, {}},
      // Interposing and capturing the checker.
      {"4k3/8/8/8/8/8/3B4/r3K3 w - - 0 1", {"d2c1", "e1e2", "e1f2"}, {"d2e3"}},
      // En passant onto the checking line interposes, toward either side.
      {"8/8/7k/8/3pP3/8/8/K1B5 b - e3 0 1", {"d4e3", "h6h7"}, {}},
      {"8/8/1k6/8/4Pp2/8/8/K5B1 b - e3 0 1", {"f4e3"}, {}},
      {"8/8/8/8/3pP3/k6R/8/K7 b - e3 0 1", {"d4e3"}, {}},
      {"k1b5/8/8/3Pp3/8/7K/8/8 w - e6 0 1", {"d5e6"}, {}},
  };
  for (const Case& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    ASSERT_EQ(InCheck(&pos, pos.uToMove), TRUE) << c.szFen;
    auto ctx = ContextFor(pos);
    GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ESCAPES);
    const std::vector<std::string> texts = TextsOf(ListOf(ctx.get()));
    for (const std::string& s : c.mustHave) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), s), texts.end()) << s << " missing in " << c.szFen;
    }
    for (const std::string& s : c.mustNotHave) {
      EXPECT_EQ(std::find(texts.begin(), texts.end(), s), texts.end()) << s << " listed in " << c.szFen;
    }
  }
}

// Positions where en passant is the interposition (none arises in play,
// but any may be set up), with their colour mirrors: the evasions are
// exactly the legal moves, the capture of a pinned pawn included.
TEST(Generator, EnPassantInterpositionsAreExactlyTheLegalEvasions) {
  for (const char* szFen : {"8/8/7k/8/3pP3/8/8/K1B5 b - e3 0 1", "8/8/1k6/8/4Pp2/8/8/K5B1 b - e3 0 1",
                            "8/8/8/8/3pP3/k6R/8/K7 b - e3 0 1", "8/8/5B2/8/3pP3/2k4R/8/K7 b - e3 0 1"}) {
    const POSITION pos = PositionFromFen(szFen);
    for (const POSITION& p : {pos, MirrorPosition(pos)}) {
      ASSERT_EQ(InCheck(&p, p.uToMove), TRUE) << szFen;
      auto ctx = ContextFor(p);
      const std::set<ULONG> expected = LegalByBruteForce(ctx.get());
      GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ESCAPES);
      EXPECT_EQ(LegalOfList(ctx.get()), expected) << PositionToFenString(&p);
    }
  }
}

TEST(Generator, AllMovesScoringKillersAndHashMove) {
  const POSITION pos = PositionFromFen("4k3/8/8/3p4/8/2N5/8/R3K3 w - - 0 1");
  auto ctx = ContextFor(pos);
  const MOVE mvHash = FindLegalMove(ctx.get(), "a1a7");
  const MOVE mvKiller = FindLegalMove(ctx.get(), "c3b5");
  const MOVE mvKiller2 = FindLegalMove(ctx.get(), "c3e4");
  ctx->mvKiller[0][0] = mvKiller;
  ctx->mvKiller[0][1] = MOVE{mvKiller2.uMove | MOVE_FLAG_MATE_KILLER};
  GenerateMoves(ctx.get(), mvHash, GENERATE_ALL_MOVES);
  const auto list = ListOf(ctx.get());
  const ULONG uAll = static_cast<ULONG>(LegalMoves(ctx.get()).size());
  GenerateMoves(ctx.get(), mvHash, GENERATE_ALL_MOVES);
  EXPECT_EQ(list.size() + 1, uAll) << "the hash move is removed";
  bool fSawKiller = false, fSawKiller2 = false;
  for (const auto& e : list) {
    EXPECT_FALSE(e.mv.SameAs(mvHash));
    const INT iPsqt = static_cast<INT>(g_PSQT[e.mv.pMoved() - 2][e.mv.cTo()]);
    if (e.mv.SameAs(mvKiller)) {
      fSawKiller = true;
      EXPECT_EQ(e.iValue, iPsqt | ORDER_KILLER_1);
    } else if (e.mv.SameAs(mvKiller2)) {
      fSawKiller2 = true;
      EXPECT_EQ(e.iValue, iPsqt | (ORDER_KILLER_2 + ORDER_MATE_KILLER));
    } else if (!e.mv.IsCapture()) {
      EXPECT_EQ(e.iValue, iPsqt) << MoveToCoordinate(e.mv).sz;
    }
  }
  EXPECT_TRUE(fSawKiller);
  EXPECT_TRUE(fSawKiller2);
}

// The part of a capture's value within ORDER_CAPTURE, or -1 for a value
// below the class.
INT WithinCaptureClass(INT iValue) { return iValue >= ORDER_CAPTURE ? iValue - ORDER_CAPTURE : -1; }

TEST(Generator, CaptureScoresByValueOrExchange) {
  // Pawn and knight take the rook d5 (scored by value); the knight takes the
  // pawn b5 that the rook guards and the queen backs up (exchange, winning);
  // the queen takes the pawn f5 that g6 guards (exchange, losing); the pawn
  // takes f5 (exchange, even).
  const POSITION pos = PositionFromFen("4k3/8/6p1/1p1r1p2/4P3/2N5/8/4KQ2 w - - 0 1");
  auto ctx = ContextFor(pos);
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ALL_MOVES);
  std::map<std::string, MOVE_STACK_MOVE_VALUE_FLAGS> entries;
  for (const auto& e : ListOf(ctx.get())) entries[MoveToCoordinate(e.mv).sz] = e;
  for (const char* szMove : {"e4d5", "e4f5", "c3b5", "c3d5", "f1f5"}) ASSERT_EQ(entries.count(szMove), 1u) << szMove;
  auto Within = [&](const char* szMove) { return WithinCaptureClass(entries.at(szMove).iValue); };
  // Every capture that does not lose is in the capture class, the dearer
  // victim and the cheaper attacker first; the even pawn trade comes last,
  // at the base of the class.
  EXPECT_GT(Within("e4d5"), Within("c3d5")) << "pawn takes rook before knight takes rook";
  EXPECT_GT(Within("c3d5"), Within("c3b5")) << "knight takes rook before knight takes pawn";
  EXPECT_GT(Within("c3b5"), Within("e4f5")) << "a winning exchange before an even one";
  EXPECT_EQ(Within("e4f5"), ORDER_CAPTURE_BASE) << "an even pawn trade";
  EXPECT_EQ(entries.at("f1f5").iValue, SEE(&pos, entries.at("f1f5").mv));
  EXPECT_LT(entries.at("f1f5").iValue, 0) << "a losing capture keeps its exchange value";

  // Captures mode: quiet moves 0; captures as in the all-moves mode.
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_CAPTURES);
  ULONG uQuiet = 0;
  for (const auto& e : ListOf(ctx.get())) {
    const std::string s = MoveToCoordinate(e.mv).sz;
    if (!e.mv.IsCaptureOrPromotion()) {
      EXPECT_EQ(e.iValue, 0) << s;
      uQuiet++;
    } else {
      // c3b5 loses by value alone, so the exchange decides there too.
      EXPECT_EQ(e.iValue, entries.at(s).iValue) << s;
    }
  }
  EXPECT_GT(uQuiet, 10u);
}

// Mode 2 values: king moves by shelter, quiet interpositions by exchange,
// evasion killers first; the hash move removed.
TEST(Generator, EvasionScores) {
  const POSITION pos = PositionFromFen("4r1k1/8/8/8/8/5N2/8/4K3 w - - 0 1");
  auto ctx = ContextFor(pos);
  const MOVE mvKiller = FindLegalMove(ctx.get(), "e1d1");
  const MOVE mvHash = FindLegalMove(ctx.get(), "e1f1");
  ctx->mvEvasionKiller[0][0] = mvKiller;
  GenerateMoves(ctx.get(), mvHash, GENERATE_ESCAPES);
  EXPECT_EQ((ctx->sMoveStack.uGenInfo[0] >> 8) & 0xFF, 4u) << "d1, d2, f1, f2";
  EXPECT_EQ((ctx->sMoveStack.uGenInfo[0] >> 16) & 0xFF, 1u);
  EXPECT_EQ(ctx->sMoveStack.uGenInfo[0] & 0xFF, 4u) << "five evasions, the hash move removed";
  std::map<std::string, INT> values;
  for (const auto& e : ListOf(ctx.get())) {
    EXPECT_TRUE(e.mv.IsEscape());
    values[MoveToCoordinate(e.mv).sz] = e.iValue;
  }
  EXPECT_EQ(values.count("e1f1"), 0u);
  EXPECT_EQ(values["e1d1"], ORDER_EVASION_KILLER);
  EXPECT_EQ(values["e1d2"], static_cast<INT>(g_PSQT[WHITE_KING - 2][D2]));
  // f2 is next to the own knight on f3.
  EXPECT_EQ(values["e1f2"], static_cast<INT>(g_PSQT[WHITE_KING - 2][F2]) + g_KingEscapeBonus[0][KNIGHT]);
  // The knight blocks on e5, where the rook takes it: an unsafe evasion,
  // after every king move.
  EXPECT_LT(values["f3e5"], 0);
  EXPECT_GT(values["f3e5"], ORDER_UNSAFE_EVASION);
}

// Quiet interpositions: one on a square the exchange evaluator finds safe
// is in its class, ahead of the king moves; one it finds unsafe comes after
// them.
TEST(Generator, EvasionInterpositionClasses) {
  // The bishop blocks on e2, guarded by the king; the knight on e5, where
  // the rook takes it for nothing.
  const POSITION pos = PositionFromFen("4r1k1/8/8/8/8/5N2/8/3BK3 w - - 0 1");
  auto ctx = ContextFor(pos);
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ESCAPES);
  std::map<std::string, INT> values;
  for (const auto& e : ListOf(ctx.get())) values[MoveToCoordinate(e.mv).sz] = e.iValue;
  ASSERT_EQ(values.count("d1e2"), 1u);
  ASSERT_EQ(values.count("f3e5"), 1u);
  EXPECT_EQ(values["d1e2"] & ~(ORDER_SAFE_EVASION - 1), ORDER_SAFE_EVASION);
  EXPECT_LT(values["f3e5"], 0);
  ULONG uKingMoves = 0;
  for (const auto& [sMove, iValue] : values) {
    if (sMove.rfind("e1", 0) != 0) continue;
    uKingMoves++;
    EXPECT_LT(iValue, values["d1e2"]) << sMove;
    EXPECT_GT(iValue, values["f3e5"]) << sMove;
  }
  EXPECT_EQ(uKingMoves, 3u) << "d2, f1, f2";
}

// Mode 3 values: quiet checks in their class, captures by exchange with
// bonuses for check and for taking back on the square of the opponent's
// last move.
TEST(Generator, CapturesAndChecksScores) {
  const POSITION pos = PositionFromFen("4k3/8/8/3p4/8/8/8/R2QK3 b - - 0 1");
  auto ctx = ContextFor(pos);
  ASSERT_EQ(MakeMove(ctx.get(), FindLegalMove(ctx.get(), "d5d4")), TRUE);
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_CAPTURES_AND_CHECKS);
  std::map<std::string, MOVE_STACK_MOVE_VALUE_FLAGS> entries;
  for (const auto& e : ListOf(ctx.get())) entries[MoveToCoordinate(e.mv).sz] = e;
  for (const char* szMove : {"d1d4", "a1a8", "d1e2", "a1a7"}) ASSERT_EQ(entries.count(szMove), 1u) << szMove;
  EXPECT_GT(WithinCaptureClass(entries.at("d1d4").iValue), 0);
  EXPECT_FALSE(entries.at("d1d4").mv.IsChecking());
  EXPECT_EQ(entries.at("a1a8").iValue, ORDER_QUIET_CHECK);
  EXPECT_TRUE(entries.at("a1a8").mv.IsChecking());
  EXPECT_EQ(entries.at("d1e2").iValue, ORDER_QUIET_CHECK) << "the queen checks along the e-file";
  EXPECT_EQ(entries.at("a1a7").iValue, 0);
  EXPECT_FALSE(entries.at("a1a7").mv.IsChecking());
  const INT iRecapture = entries.at("d1d4").iValue;

  // The captures mode scores the same capture without the recapture bonus.
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_CAPTURES);
  for (const auto& e : ListOf(ctx.get())) {
    const std::string s = MoveToCoordinate(e.mv).sz;
    if (s == "d1d4") {
      EXPECT_EQ(iRecapture - e.iValue, ORDER_RECAPTURE_BONUS) << "recapture on d4";
    } else {
      EXPECT_EQ(e.iValue, 0) << s;
    }
    EXPECT_FALSE(e.mv.IsChecking()) << "only mode 3 flags checks";
  }
}

// The evaluation's threat table marks the knight e4 as hanging: in modes 1
// and 3 its quiet moves rank higher, and only for the side to move in this
// very position.
TEST(Generator, MovesOfTheThreatenedPieceRankHigher) {
  const char* szFen = "4k3/8/8/3p4/4N3/8/8/4K3 w - - 0 1";
  const POSITION pos = PositionFromFen(szFen);
  auto ctx = ContextFor(pos);
  RecordHangingPiece(&pos, E4);
  ASSERT_EQ(ThreatenedSquare(&pos), static_cast<COOR>(E4));

  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ALL_MOVES);
  ULONG uKnightMoves = 0;
  for (const auto& e : ListOf(ctx.get())) {
    const INT iPsqt = static_cast<INT>(g_PSQT[e.mv.pMoved() - 2][e.mv.cTo()]);
    if (e.mv.cFrom() == E4) {
      uKnightMoves++;
      EXPECT_EQ(e.iValue, iPsqt | (0x02000000 + 150)) << MoveToCoordinate(e.mv).sz;
    } else {
      EXPECT_EQ(e.iValue, iPsqt) << MoveToCoordinate(e.mv).sz;
    }
  }
  EXPECT_EQ(uKnightMoves, 8u);

  // Mode 3: a quiet check from the threatened square gains a quarter of the
  // knight's value; a quiet move without check stays 0.
  GenerateMoves(ctx.get(), MOVE{0}, GENERATE_CAPTURES_AND_CHECKS);
  std::map<std::string, INT> values;
  for (const auto& e : ListOf(ctx.get())) values[MoveToCoordinate(e.mv).sz] = e.iValue;
  EXPECT_EQ(values.at("e4d6"), 16 + 75);
  EXPECT_EQ(values.at("e4f6"), 16 + 75);
  EXPECT_EQ(values.at("e4c3"), 0);
  EXPECT_EQ(values.at("e1d2"), 0);

  // The record is white's: with black to move nothing of black's is threatened.
  const POSITION blackToMove = PositionFromFen("4k3/8/8/3p4/4N3/8/8/4K3 b - - 0 1");
  EXPECT_EQ(ThreatenedSquare(&blackToMove), ILLEGAL_COORD);
  // Another position knows nothing of it.
  const POSITION other = PositionFromFen("4k3/8/8/3p4/4N3/8/8/3K4 w - - 0 1");
  auto otherCtx = ContextFor(other);
  GenerateMoves(otherCtx.get(), MOVE{0}, GENERATE_ALL_MOVES);
  for (const auto& e : ListOf(otherCtx.get())) EXPECT_EQ(e.iValue & 0x02000000, 0) << MoveToCoordinate(e.mv).sz;
}

}  // namespace
