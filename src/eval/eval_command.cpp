// The eval command.
#include "eval/eval.h"
#include "base/options.h"
#include "base/platform.h"
#include "base/trace.h"

// Evaluates a position by seeding a searcher context from it, running Eval there, then publishing
// the result to the options and the trace output.
void EvalCommandWith(const POSITION* pos, SEARCHER_CONTEXT_PTR (*pfnNewContext)()) {
  SEARCHER_CONTEXT_PTR ctx = pfnNewContext();
  if (!ctx) {
    Trace("Out of memory.\n");
    return;
  }
  ReInitializeSearcherContext(pos, ctx.get());
  // The widest window rules out a lazy bound, so the printed score is exact.
  const SCORE iScore = Eval(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
  g_Options.LastEval = ctx->iLastEval;
  Trace("Static eval: %s\n", ScoreToText(iScore).sz);
}

void EvalCommand(const char* /*szInput*/, ULONG /*argc*/, char* /*argv*/[], POSITION* pos) {
  EvalCommandWith(pos, TryNewSearcherContext);
}
