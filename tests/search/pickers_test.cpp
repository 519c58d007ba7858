#include "search/pickers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/history.h"
#include "search/ordering.h"

namespace {

// A list of moves with their ordering values at ply 3, from entry 100 on.
struct LIST_ENTRY {
  MOVE mv;
  INT iValue;
  ULONG bvFlags = 0;
};

class Pickers : public ::testing::Test {
 protected:
  static constexpr ULONG PLY = 3;
  static constexpr ULONG FIRST = 100;

  void SetUp() override {
    ClearDynamicMoveOrdering();
    m_pCtx = std::make_unique<SEARCHER_THREAD_CONTEXT>();
    InitializeSearcherContext(nullptr, m_pCtx.get());
    m_pCtx->uPly = PLY;
  }
  void SetList(const std::vector<LIST_ENTRY>& list) {
    MOVE_STACK* ms = &m_pCtx->sMoveStack;
    ms->uBegin[PLY] = FIRST;
    ms->uEnd[PLY] = FIRST + static_cast<ULONG>(list.size());
    for (size_t i = 0; i < list.size(); i++) ms->mvf[FIRST + i] = {list[i].iValue, list[i].mv, list[i].bvFlags};
    // The entry past the list holds a value no picker may see.
    ms->mvf[FIRST + list.size()] = {0x7FFFFFFF, MOVE{0xDEAD}, 0};
  }
  const MOVE_STACK_MOVE_VALUE_FLAGS& At(ULONG i) const { return m_pCtx->sMoveStack.mvf[FIRST + i]; }

  std::unique_ptr<SEARCHER_THREAD_CONTEXT> m_pCtx;
};

// Moves identified by their origin square's file; all white knights.
MOVE Quiet(ULONG uFile) { return MakeMoveValue(MakeSquare(4, uFile), MakeSquare(3, uFile), WHITE_KNIGHT); }
MOVE Capture(ULONG uFile) {
  return MakeMoveValue(MakeSquare(4, uFile), MakeSquare(2, uFile), WHITE_KNIGHT, BLACK_PAWN);
}

TEST_F(Pickers, SelectBestMoveTakesTheFirstHighestValue) {
  SetList({{Quiet(0), 5, 0}, {Quiet(1), 9, 7}, {Quiet(2), 9, 8}, {Quiet(3), -3, 0}});
  SelectBestMove(m_pCtx.get(), FIRST);
  EXPECT_EQ(At(0).mv, Quiet(1));
  EXPECT_EQ(At(0).iValue, 9);
  EXPECT_EQ(At(0).bvFlags, 7u) << "value, move and flags move together";
  EXPECT_EQ(At(1).mv, Quiet(0)) << "swapped, not shifted";
  EXPECT_EQ(At(1).iValue, 5);

  // From a later index on, only the rest of the list counts.
  SelectBestMove(m_pCtx.get(), FIRST + 1);
  EXPECT_EQ(At(1).mv, Quiet(2));
  SelectBestMove(m_pCtx.get(), FIRST + 3);
  EXPECT_EQ(At(3).mv, Quiet(3));
}

TEST_F(Pickers, AfterTheFirstQuietMovesCountTheirHistory) {
  SetList({{Capture(0), 0x40000100}, {Quiet(1), 100}, {Quiet(2), 50}, {Capture(3), 105}, {Quiet(4), 30}});
  HistoryCell(Quiet(2)) = 60;     // 50 + 60 = 110
  HistoryCell(Capture(3)) = 500;  // a capture's history is not added
  HistoryCell(Quiet(4)) = 80;     // 30 + 80 = 110: later, so not taken before Quiet(2)
  SelectMoveAfterFirst(m_pCtx.get(), FIRST + 1);
  EXPECT_EQ(At(1).mv, Quiet(2));
  EXPECT_EQ(At(1).iValue, 50) << "the stored value stays as it was";
  SelectMoveAfterFirst(m_pCtx.get(), FIRST + 2);
  EXPECT_EQ(At(2).mv, Quiet(4));
  SelectMoveAfterFirst(m_pCtx.get(), FIRST + 3);
  EXPECT_EQ(At(3).mv, Capture(3)) << "105 over 100";
  SelectMoveAfterFirst(m_pCtx.get(), FIRST + 4);
  EXPECT_EQ(At(4).mv, Quiet(1));
  EXPECT_EQ(At(0).mv, Capture(0)) << "entries before the index are left alone";
  // Past the end nothing happens.
  SelectMoveAfterFirst(m_pCtx.get(), FIRST + 5);
  EXPECT_EQ(m_pCtx->sMoveStack.mvf[FIRST + 5].mv, MOVE{0xDEAD});
}

// The order an interior node takes its moves in: the first by value alone,
// then by value and history.
TEST_F(Pickers, ANodeTakesItsMovesBestFirst) {
  const std::vector<LIST_ENTRY> list = {{Quiet(0), 10},          {Capture(1), -200},      {Quiet(2), 0x20000000 | 5},
                                        {Capture(3), 0x40000200}, {Quiet(4), 40},         {Quiet(5), 0x08000000 | 3},
                                        {Quiet(6), 20},           {Capture(7), 0x40000150}};
  SetList(list);
  HistoryCell(Quiet(6)) = 100;  // 120: above Quiet(4) and Quiet(0)
  HistoryCell(Quiet(0)) = 25;   // 35
  SelectBestMove(m_pCtx.get(), FIRST);
  for (ULONG k = 1; k < list.size(); k++) SelectMoveAfterFirst(m_pCtx.get(), FIRST + k);
  std::vector<MOVE> order;
  for (ULONG k = 0; k < list.size(); k++) order.push_back(At(k).mv);
  const std::vector<MOVE> expected = {Capture(3), Capture(7), Quiet(2), Quiet(5),
                                      Quiet(6),   Quiet(4),   Quiet(0), Capture(1)};
  EXPECT_EQ(order, expected);
}

TEST_F(Pickers, TheRootPicksAmongTheMovesNotYetSearched) {
  SetList({{Quiet(0), 50, 1}, {Quiet(1), 10, 0}, {Quiet(2), 90, 1}, {Quiet(3), 30, 0}, {Quiet(4), 30, 0}});
  m_pCtx->uPly = 0;
  m_pCtx->sMoveStack.uBegin[0] = FIRST;
  m_pCtx->sMoveStack.uEnd[0] = FIRST + 5;
  SelectRootMove(m_pCtx.get(), FIRST);
  // Entry 0 is marked: the pick goes into entry 1, the first unmarked.
  EXPECT_EQ(At(0).mv, Quiet(0));
  EXPECT_EQ(At(1).mv, Quiet(3)) << "the marked 90 does not count; first of the two 30s";
  EXPECT_EQ(At(3).mv, Quiet(1));
  EXPECT_EQ(At(2).mv, Quiet(2));

  // With every entry from the index on marked, nothing moves.
  for (ULONG i = 0; i < 5; i++) m_pCtx->sMoveStack.mvf[FIRST + i].bvFlags |= 1;
  std::vector<MOVE> before;
  for (ULONG i = 0; i < 5; i++) before.push_back(At(i).mv);
  SelectRootMove(m_pCtx.get(), FIRST + 1);
  for (ULONG i = 0; i < 5; i++) EXPECT_EQ(At(i).mv, before[i]);
}

}  // namespace
