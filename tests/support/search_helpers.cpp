/*
 * Runs fixed-depth searches on a searcher context and turns what the context holds afterwards into
 * values a test can compare. The search functions differ in how they prepare the context, then
 * share SearchPrepared, which reads back the root move, line and node count. The legality checks
 * instead match moves against LegalMoves on a scratch context.
 */
#include "support/search_helpers.h"

#include <gtest/gtest.h>

#include "base/options.h"
#include "base/platform.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/fixed.h"
#include "search/hash.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/timer.h"
#include "support/engine_tables.h"
#include "support/positions.h"

void ResetSearchTables(ULONG uHashEntries) {
  ASSERT_EQ(SystemDependentInitialization(), TRUE);
  EnsureEngineTables();
  if (g_uHashTableEntries != uHashEntries) {
    g_Options.uNumHashEntries = uHashEntries;
    ASSERT_EQ(InitializeHashSystem(), TRUE);
  }
  ClearSharedSearchTables();
  SetGameRepetitionLookup(nullptr);
  SetSearchInputPoll(nullptr);
  g_Options.u64NodeLimit = 0;
  SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
}

namespace {

SEARCH_OUTCOME SearchPrepared(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth) {
  SEARCH_OUTCOME outcome{};
  outcome.iScore = SearchFixedDepth(ctx, uDepth);
  outcome.sBest = MoveToCoordinate(ctx->mvRootBest).sz;
  const MOVE* pPV = ctx->sPlyInfo[0].PV;
  for (ULONG i = 0; i < MAX_PLY_PER_SEARCH && !pPV[i].IsNull(); i++) {
    // A marker is not a playable move, so it goes to mvEnd and stays out of line; a line ended by
    // a null move leaves mvEnd at 0.
    if (IsPvMarker(pPV[i])) {
      outcome.mvEnd = pPV[i];
      break;
    }
    outcome.line.push_back(pPV[i]);
  }
  outcome.u64Nodes = ctx->sCounters.u64Nodes;
  return outcome;
}

}  // namespace

SEARCH_OUTCOME SearchPosition(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth) {
  InitializeSearcherContext(&pos, ctx);
  return SearchPrepared(ctx, uDepth);
}

SEARCH_OUTCOME SearchPositionAgain(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth) {
  ReInitializeSearcherContext(&pos, ctx);
  return SearchPrepared(ctx, uDepth);
}

SEARCH_OUTCOME SearchPosition(const POSITION& pos, ULONG uDepth) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  return SearchPosition(ctx.get(), pos, uDepth);
}

SEARCHER_CONTEXT_PTR NodeContext(const char* szFen, ULONG uPly, MOVE mvInto) {
  SEARCHER_CONTEXT_PTR ctx = ContextFor(PositionFromFen(szFen));
  ctx->uPly = uPly;
  for (ULONG p = 0; p < uPly; p++) {
    ctx->sPlyInfo[p].mv = MakeMoveValue(G8, F6, BLACK_KNIGHT);
    // Signatures 1, 2, 3 and so on differ from one another, so no two earlier plies look like a
    // repetition.
    ctx->sPlyInfo[p].u64Sig = p + 1;
  }
  // Needs uPly of at least 1: the move into a node at ply 3 sits in slot 2, replacing the filler.
  ctx->sPlyInfo[uPly - 1].mv = mvInto;
  return ctx;
}

bool IsLegalIn(const POSITION& pos, MOVE mv) {
  SEARCHER_THREAD_CONTEXT* ctx = ScratchSearcherContext(&pos);
  for (MOVE legal : LegalMoves(ctx)) {
    if (legal.SameAs(mv)) return true;
  }
  return false;
}

std::string DescribeIllegalLine(const POSITION& pos, const std::vector<MOVE>& line) {
  SEARCHER_THREAD_CONTEXT* ctx = ScratchSearcherContext(&pos);
  for (size_t i = 0; i < line.size(); i++) {
    MOVE mvMade{0};
    for (MOVE legal : LegalMoves(ctx)) {
      // Keeps the generated move, not the caller's, because SameAs compares identity alone; making
      // it below moves ctx on for the next LegalMoves call.
      if (legal.SameAs(line[i])) mvMade = legal;
    }
    if (mvMade.IsNull()) return "move " + std::to_string(i + 1) + " (" + MoveToCoordinate(line[i]).sz + ") is illegal";
    if (!MakeMove(ctx, mvMade)) return "move " + std::to_string(i + 1) + " cannot be made";
  }
  return "";
}
