#include <gtest/gtest.h>

#include <cstddef>

#include <algorithm>
#include <cstring>
#include <vector>

#include "movegen/generate.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/sig.h"
#include "position/verify.h"
#include "support/engine_tables.h"
#include "support/positions.h"

namespace {

std::vector<COOR> Sorted(const COOR* pList, ULONG uCount) {
  std::vector<COOR> v(pList, pList + uCount);
  std::sort(v.begin(), v.end());
  return v;
}

// Equal in everything a position means: the board, counts, material,
// signatures and game state; the piece lists hold the same squares (their
// order may differ after a capture or promotion is taken back).
void ExpectSameExceptListOrder(const POSITION& a, const POSITION& b, const std::string& sWhat) {
  for (COOR c = 0; c < 128; c++) {
    ASSERT_EQ(a.rgSquare[c].pPiece, b.rgSquare[c].pPiece) << sWhat << " square " << c;
  }
  EXPECT_EQ(a.u64NonPawnSig, b.u64NonPawnSig) << sWhat;
  EXPECT_EQ(a.u64PawnSig, b.u64PawnSig) << sWhat;
  EXPECT_EQ(a.uToMove, b.uToMove) << sWhat;
  EXPECT_EQ(a.uFifty, b.uFifty) << sWhat;
  EXPECT_EQ(0, memcmp(a.fCastled, b.fCastled, sizeof(a.fCastled))) << sWhat;
  EXPECT_EQ(a.bvCastleInfo, b.bvCastleInfo) << sWhat;
  EXPECT_EQ(a.cEpSquare, b.cEpSquare) << sWhat;
  EXPECT_EQ(0, memcmp(a.uPawnMaterial, b.uPawnMaterial, sizeof(a.uPawnMaterial))) << sWhat;
  EXPECT_EQ(0, memcmp(a.uPawnCount, b.uPawnCount, sizeof(a.uPawnCount))) << sWhat;
  EXPECT_EQ(0, memcmp(a.uNonPawnMaterial, b.uNonPawnMaterial, sizeof(a.uNonPawnMaterial))) << sWhat;
  EXPECT_EQ(0, memcmp(a.uNonPawnCount, b.uNonPawnCount, sizeof(a.uNonPawnCount))) << sWhat;
  EXPECT_EQ(0, memcmp(a.uWhiteSqBishopCount, b.uWhiteSqBishopCount, sizeof(a.uWhiteSqBishopCount))) << sWhat;
  EXPECT_EQ(0, memcmp(a.iMaterialBalance, b.iMaterialBalance, sizeof(a.iMaterialBalance))) << sWhat;
  for (ULONG c = BLACK; c <= WHITE; c++) {
    EXPECT_EQ(Sorted(a.cPawns[c], a.uPawnCount[c]), Sorted(b.cPawns[c], b.uPawnCount[c])) << sWhat;
    EXPECT_EQ(a.cNonPawns[c][0], b.cNonPawns[c][0]) << sWhat << ": the king stays in slot 0";
    EXPECT_EQ(Sorted(a.cNonPawns[c], a.uNonPawnCount[c][0]), Sorted(b.cNonPawns[c], b.uNonPawnCount[c][0]))
        << sWhat;
  }
}

// The position with the stale list slots of empty squares cleared: they
// mean nothing, and moving a piece away and back leaves different ones.
POSITION Normalized(const POSITION& pos) {
  POSITION copy = pos;
  for (SQUARE& sq : copy.rgSquare) {
    if (sq.pPiece == EMPTY) sq.uIndex = 0;
  }
  return copy;
}

bool SameRecord(const POSITION& a, const POSITION& b) { return SamePosition(Normalized(a), Normalized(b)); }

void ExpectConsistent(const POSITION& pos, const std::string& sWhat) {
  const char* szFault = nullptr;
  EXPECT_EQ(VerifyPosition(&pos, TRUE, &szFault), TRUE) << sWhat << ": " << (szFault ? szFault : "");
}

// The moves perft generates in ctx's position, copied off the move stack.
std::vector<MOVE> PerftMoves(SEARCHER_THREAD_CONTEXT* ctx) {
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  std::vector<MOVE> moves;
  for (ULONG i = ctx->sMoveStack.uBegin[ctx->uPly]; i < ctx->sMoveStack.uEnd[ctx->uPly]; i++) {
    moves.push_back(ctx->sMoveStack.mvf[i].mv);
  }
  return moves;
}

// Makes and unmakes every generated move of ctx's position and checks the
// position at every step; recurses iDepth plies.  A capture or promotion
// taken back reorders a piece list, so the record is compared exactly only
// where none was made below; *pfReordered tells the caller.
void WalkAndCheck(SEARCHER_THREAD_CONTEXT* ctx, int iDepth, const std::string& sFen, bool* pfReordered) {
  const ULONG uPly = ctx->uPly;
  const std::vector<MOVE> moves = PerftMoves(ctx);
  for (MOVE mv : moves) {
    const POSITION before = ctx->sPosition;
    const std::string sWhat = sFen + " move " + MoveToCoordinate(mv).sz;
    if (!MakeMove(ctx, mv)) {
      ASSERT_EQ(ctx->uPly, uPly) << sWhat;
      // A refused capture is taken back like any other: its victim goes
      // to the end of its list.
      if (mv.IsCapture() || mv.IsPromotion()) {
        ExpectSameExceptListOrder(before, ctx->sPosition, sWhat + " (refused)");
        *pfReordered = true;
      } else {
        ASSERT_TRUE(SameRecord(before, ctx->sPosition)) << sWhat << ": refused move changed the position";
      }
      continue;
    }
    ASSERT_EQ(ctx->uPly, uPly + 1) << sWhat;
    ExpectConsistent(ctx->sPosition, sWhat + " (made)");
    ASSERT_EQ(InCheck(&ctx->sPosition, FlipColor(ctx->sPosition.uToMove)), FALSE) << sWhat << ": left king in check";
    bool fReorderedBelow = false;
    if (iDepth > 1) WalkAndCheck(ctx, iDepth - 1, sFen, &fReorderedBelow);
    if (::testing::Test::HasFatalFailure()) return;
    UnmakeMove(ctx, mv);
    ASSERT_EQ(ctx->uPly, uPly) << sWhat;
    if (mv.IsCapture() || mv.IsPromotion() || fReorderedBelow) {
      *pfReordered = true;
      ExpectSameExceptListOrder(before, ctx->sPosition, sWhat);
      ExpectConsistent(ctx->sPosition, sWhat + " (unmade)");
    } else {
      ASSERT_TRUE(SameRecord(before, ctx->sPosition)) << sWhat << ": not restored exactly";
    }
  }
}

TEST(MakeUnmake, RestoresEverySuitePositionAfterEveryMove) {
  const std::vector<std::string> fens = SuiteFens();
  ASSERT_GT(fens.size(), 400u);
  for (const std::string& sFen : fens) {
    POSITION pos = PositionFromFen(sFen);
    auto ctx = ContextFor(pos);
    bool fReordered = false;
    WalkAndCheck(ctx.get(), 2, sFen, &fReordered);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The count's try of a move at the last ply agrees with MakeMove on every
// generated move of ctx's position and leaves the record as it was, list
// order included where the move is played on the board alone; checked at
// the root and at every legal child.
void TryAgreesWithMake(SEARCHER_THREAD_CONTEXT* ctx, int iDepth, const std::string& sFen) {
  const ULONG uPly = ctx->uPly;
  const std::vector<MOVE> moves = PerftMoves(ctx);
  for (MOVE mv : moves) {
    const POSITION before = ctx->sPosition;
    const std::string sWhat = sFen + " move " + MoveToCoordinate(mv).sz;
    const FLAG fTried = TryMoveOnBoard(ctx, mv, PlyLegality(ctx));
    ASSERT_EQ(ctx->uPly, uPly) << sWhat;
    if (mv.IsSpecial() && mv.IsCaptureOrPromotion()) {
      // Made and taken back in full: the list order changes as unmake's.
      ExpectSameExceptListOrder(before, ctx->sPosition, sWhat + " (tried)");
    } else {
      ASSERT_TRUE(SameRecord(before, ctx->sPosition)) << sWhat << ": the try changed the position";
    }
    const FLAG fMade = MakeMove(ctx, mv);
    ASSERT_EQ(fTried, fMade) << sWhat;
    if (!fMade) continue;
    if (iDepth > 1) TryAgreesWithMake(ctx, iDepth - 1, sFen);
    if (::testing::Test::HasFatalFailure()) return;
    UnmakeMove(ctx, mv);
  }
}

TEST(MakeUnmake, TryOnBoardAgreesWithMakeAndRestoresExactly) {
  const std::vector<std::string> fens = SuiteFens();
  ASSERT_GT(fens.size(), 400u);
  ULONG uCaptures = 0;
  for (const std::string& sFen : fens) {
    POSITION pos = PositionFromFen(sFen);
    auto ctx = ContextFor(pos);
    TryAgreesWithMake(ctx.get(), 2, sFen);
    if (::testing::Test::HasFatalFailure()) return;
    for (MOVE mv : LegalMoves(ctx.get())) uCaptures += mv.IsCapture();
  }
  EXPECT_GT(uCaptures, 1000u) << "the suite tries captures, whose victims leave and rejoin their lists";
}

TEST(MakeUnmake, TakenBackCaptureGoesToTheEndOfItsList) {
  // Black knights on b8 and g8 (slots 1 and 2 after the king), white rook
  // takes the one on b8: unmake appends it after the g8 knight.
  POSITION pos = PositionFromFen("1n2k1n1/8/8/8/8/8/8/1R2K3 w - - 0 1");
  ASSERT_EQ(pos.cNonPawns[BLACK][1], B8);
  ASSERT_EQ(pos.cNonPawns[BLACK][2], G8);
  auto ctx = ContextFor(pos);
  const MOVE mv = FindLegalMove(ctx.get(), "b1b8");
  ASSERT_EQ(MakeMove(ctx.get(), mv), TRUE);
  EXPECT_EQ(ctx->sPosition.cNonPawns[BLACK][1], G8) << "the last piece moves into the freed slot";
  UnmakeMove(ctx.get(), mv);
  EXPECT_EQ(ctx->sPosition.cNonPawns[BLACK][1], G8);
  EXPECT_EQ(ctx->sPosition.cNonPawns[BLACK][2], B8);
  EXPECT_EQ(ctx->sPosition.rgSquare[B8].uIndex, 2u);
}

struct CASTLE_CASE {
  const char* szFen;
  const char* szMove;
  BITV bvAfter;
};

TEST(MakeUnmake, CastlingRightsFollowKingsAndRooks) {
  const CASTLE_CASE cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CASTLE_WHITE_LONG | CASTLE_BLACK_LONG},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", CASTLE_BLACK_ANY},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", CASTLE_WHITE_SHORT | CASTLE_BLACK_ANY},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", CASTLE_BLACK_ANY},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", CASTLE_WHITE_ANY},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", CASTLE_WHITE_SHORT | CASTLE_BLACK_SHORT},
  };
  for (const CASTLE_CASE& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    const MOVE mv = FindLegalMove(ctx.get(), c.szMove);
    ASSERT_EQ(MakeMove(ctx.get(), mv), TRUE) << c.szMove;
    EXPECT_EQ(ctx->sPosition.bvCastleInfo, c.bvAfter) << c.szFen << " " << c.szMove;
    EXPECT_EQ(ctx->sPosition.u64NonPawnSig, ComputeSig(&ctx->sPosition)) << c.szMove;
  }
}

TEST(MakeUnmake, CastlingThroughAnAttackedSquareIsRefusedUnchanged) {
  // The black rook on f2 covers f1.
  POSITION pos = PositionFromFen("r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1");
  auto ctx = ContextFor(pos);
  const POSITION before = ctx->sPosition;
  EXPECT_EQ(MakeMove(ctx.get(), MOVE_WHITE_OO), FALSE);
  EXPECT_EQ(ctx->uPly, 0u);
  EXPECT_TRUE(SameRecord(before, ctx->sPosition));
  EXPECT_EQ(MakeMove(ctx.get(), MOVE_WHITE_OOO), TRUE) << "the queen side is safe";
  EXPECT_EQ(ctx->sPosition.fCastled[WHITE], TRUE);
  EXPECT_EQ(ctx->sPosition.rgSquare[D1].pPiece, WHITE_ROOK);
  EXPECT_EQ(ctx->sPosition.rgSquare[C1].pPiece, WHITE_KING);
}

TEST(MakeUnmake, DoublePushSetsEnPassantOnlyWhenAPawnCanTake) {
  struct Case {
    const char* szFen;
    COOR cExpectedEp;
  };
  const Case cases[] = {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", E3},
      {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", E3},
      {"4k3/8/8/8/2p5/8/4P3/4K3 w - - 0 1", ILLEGAL_COORD},
      {"4k3/8/8/8/3P4/8/4P3/4K3 w - - 0 1", ILLEGAL_COORD},  // own pawn beside
  };
  for (const Case& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    const UINT64 u64Before = ctx->sPosition.u64NonPawnSig;
    ASSERT_EQ(MakeMove(ctx.get(), FindLegalMove(ctx.get(), "e2e4")), TRUE);
    EXPECT_EQ(ctx->sPosition.cEpSquare, c.cExpectedEp) << c.szFen;
    const UINT64 u64Expected = c.cExpectedEp == E3 ? (u64Before ^ g_EpKey[8] ^ g_EpKey[4] ^ 1) : (u64Before ^ 1);
    EXPECT_EQ(ctx->sPosition.u64NonPawnSig, u64Expected) << c.szFen;
  }
}

struct LEGALITY_CASE {
  const char* szFen;
  const char* szMove;
  FLAG fLegal;
};

TEST(MakeUnmake, LegalityOfPinnedPiecesAndEnPassant) {
  const LEGALITY_CASE cases[] = {
      // The en-passant capture that empties the fifth rank between king and rook.
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "b5c6", FALSE},
      {"8/8/8/KPp5/8/8/8/7k w - c6 0 1", "b5c6", TRUE},
      // The captured pawn itself shields the king on a diagonal.
      {"8/8/8/1Pp5/8/4K3/8/b6k w - c6 0 1", "b5c6", TRUE},
      {"7k/8/8/1Pp5/8/8/8/6K1 w - c6 0 1", "b5c6", TRUE},
      {"k7/b7/8/2pP4/8/4K3/8/8 w - c6 0 1", "d5c6", FALSE},
      // Pinned knight and rook.
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", FALSE},
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e4", TRUE},
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e7", TRUE},
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", FALSE},
      // A king may not step along the checking line away from the checker.
      {"4k3/8/8/8/8/8/r5K1/8 w - - 0 1", "g2h2", FALSE},
      {"4k3/8/8/8/8/8/r5K1/8 w - - 0 1", "g2g3", TRUE},
  };
  for (const LEGALITY_CASE& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    // The coordinate reader gives the flags make relies on (special, escape).
    const MOVE mv = ParseCoordinateMove(c.szMove, &ctx->sPosition);
    ASSERT_FALSE(mv.IsNull()) << c.szMove << " in " << c.szFen;
    const POSITION before = ctx->sPosition;
    EXPECT_EQ(MakeMove(ctx.get(), mv), c.fLegal) << c.szFen << " " << c.szMove;
    if (!c.fLegal) {
      EXPECT_TRUE(SameRecord(before, ctx->sPosition)) << c.szFen << " " << c.szMove;
    }
  }
}

// A move read from a table (a killer, a hash move) carries no escape flag.
// Make tests the king fully whenever the side to move is in check, whatever
// the flags say.
TEST(MakeUnmake, InCheckEveryMoveIsTestedWhateverItsFlags) {
  const struct {
    const char* szFen;
    MOVE mv;
    FLAG fLegal;
  } cases[] = {
      // The rook on e2 checks; a1a2 does nothing about it.
      {"4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", MakeMoveValue(A1, A2, WHITE_ROOK), FALSE},
      {"4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", MakeMoveValue(A1, A2, WHITE_ROOK, 0, 0, MOVE_FLAG_ESCAPE), FALSE},
      {"4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", MakeMoveValue(E1, E2, WHITE_KING, BLACK_ROOK), TRUE},
      // A knight check cannot be blocked; a bishop check can.
      {"4k3/8/8/8/8/3n4/8/R3K3 w - - 0 1", MakeMoveValue(A1, A2, WHITE_ROOK), FALSE},
      {"4k3/8/8/b7/8/8/8/1R2K3 w - - 0 1", MakeMoveValue(B1, B4, WHITE_ROOK), TRUE},
      {"4k3/8/8/b7/8/8/8/1R2K3 w - - 0 1", MakeMoveValue(B1, B3, WHITE_ROOK), FALSE},
      // Castling out of check, even through safe squares.
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", MOVE_WHITE_OO, FALSE},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", MOVE_WHITE_OOO, FALSE},
      {"r3k3/8/8/8/8/8/8/4K2R b q - 0 1", MOVE_BLACK_OOO, TRUE},
      {"r3k3/8/8/8/8/8/8/4R2K b q - 0 1", MOVE_BLACK_OOO, FALSE},
  };
  for (const auto& c : cases) {
    auto ctx = ContextFor(PositionFromFen(c.szFen));
    const POSITION before = ctx->sPosition;
    EXPECT_EQ(MakeMove(ctx.get(), c.mv), c.fLegal) << c.szFen << " " << MoveToCoordinate(c.mv).sz;
    if (c.fLegal) {
      EXPECT_EQ(InCheck(&ctx->sPosition, FlipColor(ctx->sPosition.uToMove)), FALSE) << c.szFen;
      UnmakeMove(ctx.get(), c.mv);
    }
    EXPECT_EQ(ctx->uPly, 0u) << c.szFen;
    EXPECT_TRUE(SameRecord(before, ctx->sPosition)) << c.szFen << " " << MoveToCoordinate(c.mv).sz;
  }
}

// Make learns the check and the pins of a position once and keeps them for
// that position only: a new position at the same ply is looked at afresh.
TEST(MakeUnmake, CheckAndPinsFollowThePositionAtThePly) {
  auto ctx = ContextFor(PositionFromFen("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1"));
  const MOVE mvRook = MakeMoveValue(A1, A2, WHITE_ROOK);
  EXPECT_EQ(MakeMove(ctx.get(), mvRook), FALSE);
  EXPECT_EQ(PlyLegality(ctx.get()).fInCheck, TRUE);
  // The same context, another position at ply 0: no check there.
  ctx->sPosition = PositionFromFen("4k3/8/8/8/8/8/5r2/R3K3 w - - 0 1");
  EXPECT_EQ(PlyLegality(ctx.get()).fInCheck, FALSE);
  EXPECT_EQ(MakeMove(ctx.get(), mvRook), TRUE);
  UnmakeMove(ctx.get(), mvRook);
  // And back: a pinned bishop may move only along the pin.
  ctx->sPosition = PositionFromFen("4k3/8/8/8/8/2q5/3B4/4K3 w - - 0 1");
  EXPECT_EQ(PlyLegality(ctx.get()).bvPinned, SquareBit(D2));
  EXPECT_EQ(MakeMove(ctx.get(), MakeMoveValue(D2, E3, WHITE_BISHOP)), FALSE);
  const MOVE mvTake = MakeMoveValue(D2, C3, WHITE_BISHOP, BLACK_QUEEN);
  EXPECT_EQ(MakeMove(ctx.get(), mvTake), TRUE);
  UnmakeMove(ctx.get(), mvTake);
}

// The Debug build checks the position after every make and unmake, so
// damage shows at the move that follows it; the Release build does not.
TEST(MakeUnmake, DebugBuildChecksThePositionAfterEveryMake) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is compiled out of this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto ctx = ContextFor(PositionFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
  ctx->sPosition.uNonPawnMaterial[WHITE] += 100;
  ctx->sPosition.iMaterialBalance[WHITE] += 100;
  ctx->sPosition.iMaterialBalance[BLACK] -= 100;
  EXPECT_EXIT(MakeMove(ctx.get(), MakeMoveValue(A1, A2, WHITE_ROOK)), ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0x2 .*\nLocation: board at line 443");
#endif
}

TEST(MakeUnmake, FiftyMoveCounter) {
  struct Case {
    const char* szFen;
    const char* szMove;
    ULONG uFiftyAfter;
  };
  const Case cases[] = {
      // Only pawn moves and captures reset it: castling counts on.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 0", "e1g1", 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 0", "e8c8", 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 120 0", "e1c1", 121},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 0", "a1a8", 0},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 7 0", "d4e3", 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 7 0", "e2e4", 0},
      {"4k3/1P6/8/8/8/8/8/4K2N w - - 7 0", "b7b8Q", 0},
      {"4k3/1P6/8/8/8/8/8/4K2N w - - 7 0", "h1g3", 8},
      {"4k3/1P6/8/8/8/8/8/4K2N w - - 7 0", "e1d2", 8},
      {"4k3/1P6/2n5/8/8/8/8/4K2N w - - 7 0", "b7b8N", 0},
  };
  for (const Case& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    ASSERT_EQ(MakeMove(ctx.get(), FindLegalMove(ctx.get(), c.szMove)), TRUE);
    EXPECT_EQ(ctx->sPosition.uFifty, c.uFiftyAfter) << c.szFen << " " << c.szMove;
  }
}

TEST(MakeUnmake, NullMoveFlipsSideClearsEnPassantAndUnmakes) {
  POSITION pos = PositionFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 0");
  ASSERT_EQ(pos.cEpSquare, D6);
  auto ctx = ContextFor(pos);
  const POSITION before = ctx->sPosition;
  ASSERT_EQ(MakeMove(ctx.get(), MOVE{0}), TRUE);
  EXPECT_EQ(ctx->sPosition.uToMove, BLACK);
  EXPECT_EQ(ctx->sPosition.cEpSquare, ILLEGAL_COORD);
  EXPECT_EQ(ctx->sPosition.uFifty, 1u);
  EXPECT_EQ(ctx->sPosition.u64NonPawnSig, ComputeSig(&ctx->sPosition));
  EXPECT_EQ(ctx->sPlyInfo[0].mv.uMove, 0u);
  UnmakeMove(ctx.get(), MOVE{0});
  EXPECT_TRUE(SameRecord(before, ctx->sPosition));
}

TEST(MakeUnmake, PlyRecordKeepsTheUndoStateAndTheMove) {
  POSITION pos = PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 0");
  auto ctx = ContextFor(pos);
  ctx->sPlyInfo[0].fInQsearch = TRUE;
  const MOVE mv = FindLegalMove(ctx.get(), "a1a8");
  ASSERT_EQ(MakeMove(ctx.get(), mv), TRUE);
  const PLY_INFO& pi = ctx->sPlyInfo[0];
  EXPECT_EQ(pi.mv.uMove, mv.uMove);
  EXPECT_EQ(pi.sUndo.u64NonPawnSig, pos.u64NonPawnSig);
  EXPECT_EQ(pi.sUndo.u64PawnSig, pos.u64PawnSig);
  EXPECT_EQ(pi.sUndo.uToMove, WHITE);
  EXPECT_EQ(pi.u64Sig, pos.u64NonPawnSig ^ pos.u64PawnSig);
  EXPECT_EQ(pi.sUndo.uFifty, 3u);
  EXPECT_EQ(pi.sUndo.bvCastleInfo, 15u);
  EXPECT_EQ(pi.sUndo.cEpSquare, ILLEGAL_COORD);
  EXPECT_EQ(pi.uTotalNonPawns, 6u);
  EXPECT_EQ(ctx->sPlyInfo[1].fInQsearch, TRUE) << "the quiescence marker is carried one ply down";
}

}  // namespace
