// Colour-mirror invariants over the suite positions: the position turned
// upside down with the colours exchanged has the same perft counts, the
// same exchange values, the same checks and the same check flags, move for
// mirrored move.  Any rule written for one colour only shows up here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "movegen/generate.h"
#include "movegen/perft.h"
#include "movegen/see.h"
#include "position/data.h"
#include "position/move.h"
#include "position/verify.h"
#include "support/positions.h"

namespace {

// Three plies from every suite position, two under the sanitizers (where
// every make and unmake also checks the whole position).
ULONG MirrorPerftDepth() { return getenv("BRENVIK_SANITIZED") ? 2 : 3; }

UINT64 PerftLeaves(const POSITION& pos, ULONG uDepth) {
  auto ctx = ContextFor(pos);
  PERFT_COUNTS counts{};
  PerftCount(ctx.get(), uDepth, &counts);
  return counts.u64Leaves;
}

TEST(ColourMirror, IsAConsistentPositionAndItsOwnInverse) {
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    const POSITION mirror = MirrorPosition(pos);
    const char* szFault = nullptr;
    EXPECT_EQ(VerifyPosition(&mirror, TRUE, &szFault), TRUE) << sFen << ": " << (szFault ? szFault : "");
    EXPECT_TRUE(SamePosition(MirrorPosition(mirror), pos)) << sFen;
  }
}

TEST(ColourMirror, PerftCountsAgree) {
  const ULONG uDepth = MirrorPerftDepth();
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    const POSITION mirror = MirrorPosition(pos);
    for (ULONG d = 1; d <= uDepth; d++) {
      ASSERT_EQ(PerftLeaves(mirror, d), PerftLeaves(pos, d)) << sFen << " depth " << d;
    }
  }
}

TEST(ColourMirror, ExchangeValuesAgree) {
  ULONG uMoves = 0;
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    const POSITION mirror = MirrorPosition(pos);
    auto ctx = ContextFor(pos);
    for (MOVE mv : LegalMoves(ctx.get())) {
      if (mv.IsCastle()) continue;
      EXPECT_EQ(SEE(&mirror, MirrorMove(mv)), SEE(&pos, mv)) << sFen << " " << MoveToCoordinate(mv).sz;
      uMoves++;
    }
  }
  EXPECT_GT(uMoves, 10000u);
}

// In check the mirrored side is in check too, with the mirrored evasions;
// out of check the captures-and-checks mode flags the mirrored moves and
// gives them the same values (they come from piece values and exchanges
// alone).
TEST(ColourMirror, ChecksAndCheckFlagsAgree) {
  ULONG uChecks = 0;
  for (const std::string& sFen : SuiteFens()) {
    const POSITION pos = PositionFromFen(sFen);
    const POSITION mirror = MirrorPosition(pos);
    auto ctx = ContextFor(pos);
    auto ctxMirror = ContextFor(mirror);
    const FLAG fInCheck = PlyLegality(ctx.get()).fInCheck;
    ASSERT_EQ(PlyLegality(ctxMirror.get()).fInCheck, fInCheck) << sFen;
    ASSERT_EQ(InCheck(&mirror, mirror.uToMove), fInCheck) << sFen;
    std::map<ULONG, MOVE_STACK_MOVE_VALUE_FLAGS> mirrored;
    GenerateMoves(ctxMirror.get(), MOVE{0}, fInCheck ? GENERATE_FOR_PERFT : GENERATE_CAPTURES_AND_CHECKS);
    for (ULONG i = ctxMirror->sMoveStack.uBegin[0]; i < ctxMirror->sMoveStack.uEnd[0]; i++) {
      mirrored[ctxMirror->sMoveStack.mvf[i].mv.uMove & MOVE_IDENTITY_MASK] = ctxMirror->sMoveStack.mvf[i];
    }
    GenerateMoves(ctx.get(), MOVE{0}, fInCheck ? GENERATE_FOR_PERFT : GENERATE_CAPTURES_AND_CHECKS);
    ASSERT_EQ(ctx->sMoveStack.uEnd[0] - ctx->sMoveStack.uBegin[0], mirrored.size()) << sFen;
    for (ULONG i = ctx->sMoveStack.uBegin[0]; i < ctx->sMoveStack.uEnd[0]; i++) {
      const MOVE_STACK_MOVE_VALUE_FLAGS& e = ctx->sMoveStack.mvf[i];
      const auto it = mirrored.find(MirrorMove(e.mv).uMove & MOVE_IDENTITY_MASK);
      ASSERT_NE(it, mirrored.end()) << sFen << " " << MoveToCoordinate(e.mv).sz << " has no mirror";
      EXPECT_EQ(it->second.mv.bvFlags(), e.mv.bvFlags()) << sFen << " " << MoveToCoordinate(e.mv).sz;
      if (!fInCheck) {
        EXPECT_EQ(it->second.iValue, e.iValue) << sFen << " " << MoveToCoordinate(e.mv).sz;
      }
      uChecks += e.mv.IsChecking();
    }
  }
  EXPECT_GT(uChecks, 500u);
}

}  // namespace
