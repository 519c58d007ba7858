#include "search/timeplan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "base/options.h"

namespace {

TIME_PLAN_INPUT Clock(ULONG eClock, UINT64 u64TimeLeftMs, UINT64 u64IncrementMs, ULONG uMovesToGo,
                      ULONG uMoveNumber) {
  return TIME_PLAN_INPUT{eClock, u64TimeLeftMs, u64IncrementMs, uMovesToGo, uMoveNumber, 0};
}

TIME_PLAN_INPUT Fixed(UINT64 u64MoveTimeMs) { return TIME_PLAN_INPUT{CLOCK_FIXED, 0, 0, 0, 1, u64MoveTimeMs}; }

TEST(TimePlan, BudgetsOfTypicalClocks) {
  struct Case {
    const char* szName;
    TIME_PLAN_INPUT in;
    UINT64 u64Soft, u64Hard;
  };
  const Case cases[] = {
      // 40 moves in 5 minutes: the period's time shared over its moves, less
      // a second's reserve; the hard budget four times the soft one.
      {"40/5, move 1", Clock(CLOCK_NORMAL, 300000, 0, 40, 1), 7101, 28405},
      // Three moves to go: three quarters of the share, twice that as hard.
      {"40/5, move 38, 20 s left", Clock(CLOCK_NORMAL, 20000, 0, 3, 38), 4619, 9238},
      // The last move of the period may use nine tenths of the usable clock.
      {"40/5, move 40, 10 s left", Clock(CLOCK_NORMAL, 10000, 0, 1, 40), 6911, 8730},
      // The whole game: 45 moves expected at the start.
      {"game in 5 min, move 1", Clock(CLOCK_NORMAL, 300000, 0, 0, 1), 6644, 26577},
      // 10 s + 0.1 s: most of the increment on top of the clock's share.
      {"10+0.1, move 1", Clock(CLOCK_INCREMENT, 10000, 100, 0, 1), 305, 1222},
      {"10+0.1, move 50, 1 s left", Clock(CLOCK_INCREMENT, 1000, 100, 0, 50), 126, 505},
      {"1+0.01, move 1", Clock(CLOCK_INCREMENT, 1000, 10, 0, 1), 29, 118},
      {"1+0.01, move 70, 0.2 s left", Clock(CLOCK_INCREMENT, 200, 10, 0, 70), 16, 65},
      // The increment is more than the clock's share: a quarter of the usable
      // clock at most, three fifths for the hard budget.
      {"inc 12, 100 s left", Clock(CLOCK_INCREMENT, 100000, 12000, 0, 1), 13000, 52000},
      {"inc 12, 19 s left", Clock(CLOCK_INCREMENT, 19000, 12000, 0, 1), 4618, 11085},
      {"inc 30, 25 s left", Clock(CLOCK_INCREMENT, 25000, 30000, 0, 20), 6081, 14595},
      // A clock inside its reserve: move at once.
      {"30 ms left", Clock(CLOCK_INCREMENT, 30, 10, 0, 90), 0, 0},
      {"empty clock", Clock(CLOCK_NORMAL, 0, 0, 0, 90), 0, 0},
      // A fixed time per move: a margin of a tenth, at most 50 ms.
      {"st 5", Fixed(5000), 4950, 4950},
      {"st 0.5", Fixed(500), 450, 450},
      {"st 0.2", Fixed(200), 180, 180},
      {"st 0.005", Fixed(5), 5, 5},
  };
  for (const Case& c : cases) {
    const TIME_PLAN plan = PlanMoveTime(c.in);
    EXPECT_TRUE(plan.fTimed) << c.szName;
    EXPECT_EQ(plan.u64SoftMs, c.u64Soft) << c.szName;
    EXPECT_EQ(plan.u64HardMs, c.u64Hard) << c.szName;
  }
  const TIME_PLAN none = PlanMoveTime(Clock(CLOCK_NONE, 600000, 0, 0, 1));
  EXPECT_FALSE(none.fTimed);
  EXPECT_EQ(none.u64SoftMs, 0u);
  EXPECT_EQ(none.u64HardMs, 0u);
}

// Over a grid of clocks: the hard budget never reaches into the reserve,
// the soft never passes the hard, and a longer clock or an increment never
// gives less time.
TEST(TimePlan, LimitsHoldOverEveryClock) {
  const UINT64 rgTime[] = {0, 1, 20, 50, 100, 300, 1000, 3000, 10000, 60000, 600000, 3600000, 604800000};
  const UINT64 rgIncrement[] = {0, 10, 100, 600, 2000, 30000, 604800000};
  const ULONG rgMovesToGo[] = {0, 1, 2, 5, 6, 40, 1000};
  const ULONG rgMove[] = {1, 2, 20, 40, 80, 300};
  for (ULONG eClock : {CLOCK_NORMAL, CLOCK_INCREMENT}) {
    for (UINT64 u64Inc : rgIncrement) {
      for (ULONG uMovesToGo : rgMovesToGo) {
        for (ULONG uMove : rgMove) {
          TIME_PLAN last{TRUE, 0, 0};
          for (UINT64 u64Time : rgTime) {
            const TIME_PLAN plan = PlanMoveTime(Clock(eClock, u64Time, u64Inc, uMovesToGo, uMove));
            SCOPED_TRACE(testing::Message() << "clock " << u64Time << " inc " << u64Inc << " to go " << uMovesToGo
                                            << " move " << uMove);
            ASSERT_TRUE(plan.fTimed);
            const UINT64 u64Reserve = ClockReserveMs(u64Time);
            EXPECT_GE(u64Reserve, std::min<UINT64>(u64Time, 50));
            EXPECT_LE(plan.u64SoftMs, plan.u64HardMs);
            EXPECT_LE(plan.u64HardMs, u64Time - u64Reserve);
            EXPECT_GE(plan.u64SoftMs, last.u64SoftMs) << "a longer clock never gives less";
            EXPECT_GE(plan.u64HardMs, last.u64HardMs);
            if (u64Inc > 0) {
              const TIME_PLAN without = PlanMoveTime(Clock(eClock, u64Time, 0, uMovesToGo, uMove));
              EXPECT_GE(plan.u64SoftMs, without.u64SoftMs) << "the increment never costs time";
            }
            last = plan;
          }
        }
      }
    }
  }
}

TEST(TimePlan, FixedTimeSpendsAllButALatencyMargin) {
  for (UINT64 u64Ms : {UINT64{0}, UINT64{1}, UINT64{10}, UINT64{100}, UINT64{499}, UINT64{500}, UINT64{1000},
                       UINT64{3000}, UINT64{60000}, UINT64{604800000}}) {
    const TIME_PLAN plan = PlanMoveTime(Fixed(u64Ms));
    EXPECT_EQ(plan.u64SoftMs, plan.u64HardMs) << u64Ms;
    EXPECT_LE(plan.u64SoftMs, u64Ms);
    EXPECT_GE(plan.u64SoftMs + 50, u64Ms) << "a margin of at most 50 ms";
    if (u64Ms >= 500) {
      EXPECT_GE(plan.u64SoftMs * 10, u64Ms * 9) << "at least 90 % of " << u64Ms;
    }
  }
}

TEST(TimePlan, MovesToGoInAPeriod) {
  struct Case {
    ULONG uPerPeriod, uMove, uToGo;
  };
  const Case cases[] = {{0, 1, 0}, {0, 77, 0}, {40, 1, 40}, {40, 38, 3}, {40, 40, 1}, {40, 41, 40},
                        {40, 80, 1}, {1, 5, 1}, {40, 0, 40}};
  for (const Case& c : cases) {
    EXPECT_EQ(MovesToGoInPeriod(c.uPerPeriod, c.uMove), c.uToGo) << c.uPerPeriod << " moves, move " << c.uMove;
  }
}

}  // namespace
