/*
 * Runs the eval command on a game position and compares its printed text with a score computed
 * separately, then makes context creation fail to reach the out-of-memory path.
 */
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "base/platform.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

// An empty pointer in place of a new context plays the failed allocation.
SEARCHER_CONTEXT_PTR NoContext() { return SEARCHER_CONTEXT_PTR(); }

TEST(EvalCommand, PrintsTheFullEvaluationOfTheGamePosition) {
  POSITION pos = PositionFromFen("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 b - - 0 1");
  const POSITION before = pos;
  SEARCHER_CONTEXT_PTR ctx = ContextFor(pos);
  const SCORE iScore = Eval(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
  // Scores are from the side to move, so white's extra knight counts against black here.
  EXPECT_LT(iScore, -400) << "black is a knight down";
  TRACE_CAPTURE capture;
  EvalCommand("eval", 1, nullptr, &pos);
  EXPECT_EQ(capture.Out(), std::string("Static eval: ") + ScoreToText(iScore).sz + "\n");
  EXPECT_TRUE(SamePosition(pos, before)) << "the game position is evaluated in a context of its own";
}

TEST(EvalCommand, WithoutMemoryItSaysSoAndDoesNothingElse) {
  const POSITION pos = PositionFromFen("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1");
  TRACE_CAPTURE capture;
  EvalCommandWith(&pos, NoContext);
  EXPECT_EQ(capture.Text(), "Out of memory.\n");
}

}  // namespace
