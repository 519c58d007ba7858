// The set of root moves a search leaves out, and the root's move list
// without them.
#include "search/rootfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "movegen/generate.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/root.h"
#include "support/engine_tables.h"
#include "support/positions.h"

namespace {

constexpr UINT64 A = 0x1111, B = 0x2222;
const MOVE M1{0x101}, M2{0x202}, M3{0x303};

TEST(RootFilter, ExcludeIncludeAndAllBelongToOnePosition) {
  IncludeAllRootMoves();
  EXPECT_FALSE(HasRootMoveFilter(A));
  ExcludeRootMove(A, M1);
  EXPECT_TRUE(IsRootMoveExcluded(A, M1));
  EXPECT_FALSE(IsRootMoveExcluded(A, M2));
  EXPECT_FALSE(IsRootMoveExcluded(B, M1)) << "another position searches every move";
  IncludeRootMove(A, M1);
  EXPECT_FALSE(IsRootMoveExcluded(A, M1));
  EXPECT_FALSE(HasRootMoveFilter(A)) << "every move included again";

  ExcludeAllRootMoves(A);
  IncludeRootMove(A, M2);
  EXPECT_TRUE(IsRootMoveExcluded(A, M1));
  EXPECT_FALSE(IsRootMoveExcluded(A, M2));
  EXPECT_TRUE(IsRootMoveExcluded(A, M3));
  ExcludeRootMove(A, M2);
  EXPECT_TRUE(IsRootMoveExcluded(A, M2));
  EXPECT_TRUE(HasRootMoveFilter(A)) << "every move left out is still a set";

  // A change for a new position starts from every move included.
  ExcludeRootMove(B, M3);
  EXPECT_FALSE(IsRootMoveExcluded(A, M1));
  EXPECT_TRUE(IsRootMoveExcluded(B, M3));
  EXPECT_FALSE(IsRootMoveExcluded(B, M1));
  IncludeAllRootMoves();
  EXPECT_FALSE(HasRootMoveFilter(B));
}

class RootMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureEngineTables();
    SetDefaultOptions();
    IncludeAllRootMoves();
  }
  void TearDown() override {
    IncludeAllRootMoves();
    SetDefaultOptions();
  }
  // The root moves PrepareRootMoves leaves in the position, in coordinates.
  static std::vector<std::string> RootMovesOf(const POSITION& pos) {
    SEARCHER_CONTEXT_PTR ctx = ContextFor(pos);
    PrepareRootMoves(ctx.get());
    std::vector<std::string> moves;
    const MOVE_STACK* ms = &ctx->sMoveStack;
    for (ULONG k = ms->uBegin[0]; k < ms->uEnd[0]; k++) moves.push_back(MoveToCoordinate(ms->mvf[k].mv).sz);
    return moves;
  }
};

TEST_F(RootMoves, TheListLeavesOutTheExcludedMoves) {
  POSITION pos;
  ASSERT_TRUE(FenToPosition(&pos, "7k/8/8/8/8/8/8/K6R w - - 0 1", nullptr));
  const size_t uAll = RootMovesOf(pos).size();
  ExcludeRootMove(PositionSig(&pos), ParseCoordinateMove("h1h7", &pos));
  std::vector<std::string> moves = RootMovesOf(pos);
  EXPECT_EQ(moves.size(), uAll - 1);
  for (const std::string& s : moves) EXPECT_NE(s, "h1h7");
  // Every move left out: the engine's own move still has every move to
  // choose from, an analysis none.
  ExcludeAllRootMoves(PositionSig(&pos));
  EXPECT_EQ(RootMovesOf(pos).size(), uAll);
  g_Options.eGameMode = ANALYZE_MODE;
  EXPECT_TRUE(RootMovesOf(pos).empty());
  IncludeRootMove(PositionSig(&pos), ParseCoordinateMove("a1b1", &pos));
  EXPECT_EQ(RootMovesOf(pos), std::vector<std::string>{"a1b1"});
}

}  // namespace
