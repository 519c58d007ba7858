/*
 * Checks how much of a searcher context each set-up routine clears and how much it leaves alone.
 * Most tests first dirty the context, with a byte pattern or a few hand-set fields, then run one
 * routine and sample fields that must be reset and fields that must survive. Large arrays are
 * sampled at chosen indices, usually with the last one among them, so that a clear which stops
 * short shows up.
 */
#include "context.h"

#include <gtest/gtest.h>

#include <cstring>

#include "position/fen.h"
#include "support/positions.h"

namespace {

TEST(SearcherContext, FullInitialisation) {
  const POSITION pos = PositionFromFen(STARTING_POSITION);
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  // A new context is zero already, so without this fill the zero checks below would pass even if
  // the initialiser wrote nothing. The fill covers the whole structure, and the hash tables lie
  // inside it.
  memset(static_cast<void*>(ctx.get()), 0xA5, sizeof(*ctx));
  InitializeSearcherContext(&pos, ctx.get());
  EXPECT_EQ(ctx->uPly, 0u);
  EXPECT_EQ(ctx->iPositionalMargin, 133);
  EXPECT_EQ(0, memcmp(&ctx->sPosition, &pos, sizeof(POSITION)));
  EXPECT_EQ(ctx->mvKiller[10][1].uMove, 0u);
  EXPECT_EQ(ctx->sCounters.u64Nodes, 0u);
  EXPECT_EQ(ctx->szLastPV[0], '\0');
  // Each ply's ray keys start in a range of their own.
  for (ULONG k = 0; k <= MAX_PLY_PER_SEARCH; k++) {
    // Ply 0 starts at 1, ply 1 at 42949673 and ply 2 at 85899345. No start is 0, so a ray cell
    // whose key is 0 matches none of them.
    EXPECT_EQ(ctx->sMoveStack.uRayKey[k], 1u + k * 42949672u) << k;
  }
  EXPECT_EQ(ctx->sMoveStack.sRays[3][0x44].uKey, 0u) << "no ray cell starts valid";
  // The hashes are cleared with the rest.
  for (ULONG i : {0u, 12345u, PAWN_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgPawnHash[i].u64Key, 0u) << i;
  for (ULONG i : {0u, 777777u, EVAL_HASH_ENTRIES - 1}) {
    EXPECT_EQ(ctx->rgEvalHash[i].u64Key, 0u) << i;
    EXPECT_EQ(ctx->rgEvalHash[i].iScore, 0) << i;
  }
}

TEST(SearcherContext, NewContextsAreZero) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  // A null context ends the test here, before the checks below dereference it.
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->uPly, 0u);
  EXPECT_EQ(ctx->rgEvalHash[EVAL_HASH_ENTRIES / 2].u64Key, 0u);
  EXPECT_EQ(ctx->szLastPV[255], '\0');
  EXPECT_TRUE(TryNewSearcherContext());
}

TEST(SearcherContext, LightInitialisationKeepsTheMoveOrderingMemory) {
  const POSITION pos = PositionFromFen(STARTING_POSITION);
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(&pos, ctx.get());
  // These non-zero marks tell the two parts of the context apart: the ply record, node count and
  // ply must go back to 0, while the killer and thread number must stay. The result depends on the
  // order of the fields in the structure, so moving a field can change what a light initialisation
  // clears.
  ctx->mvKiller[2][0] = MOVE{0x1234};
  ctx->uThreadNumber = 5;
  ctx->sPlyInfo[7].mvBest = MOVE{0x77};
  ctx->sCounters.u64Nodes = 99;
  ctx->uPly = 9;
  InitializeLightweightSearcherContext(&pos, ctx.get());
  EXPECT_EQ(ctx->sPlyInfo[7].mvBest.uMove, 0u) << "ply records are cleared";
  EXPECT_EQ(ctx->uPly, 0u);
  EXPECT_EQ(ctx->sCounters.u64Nodes, 0u);
  EXPECT_EQ(ctx->mvKiller[2][0].uMove, 0x1234u) << "killers lie beyond the cleared part";
  EXPECT_EQ(ctx->uThreadNumber, 5u);
  // The full initialisation already stored this value, so the check holds whether the light one
  // leaves the ray keys or writes them again.
  EXPECT_EQ(ctx->sMoveStack.uRayKey[1], 1u + 42949672u);
}

// A search on a long-lived context starts from cleared search state but
// keeps the pawn and evaluation hashes; the benchmark empties them.
TEST(SearcherContext, ASearchResetKeepsOnlyTheCaches) {
  const POSITION pos = PositionFromFen(STARTING_POSITION);
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  // The pattern makes both outcomes visible: a field that was reset reads 0 or its starting value,
  // and a cache entry that was left alone still reads 0xA5 in every byte.
  memset(static_cast<void*>(ctx.get()), 0xA5, sizeof(*ctx));
  ResetSearcherContext(&pos, ctx.get());
  EXPECT_EQ(ctx->uPly, 0u);
  EXPECT_EQ(ctx->iPositionalMargin, 133);
  EXPECT_EQ(0, memcmp(&ctx->sPosition, &pos, sizeof(POSITION)));
  EXPECT_EQ(0, memcmp(&ctx->sRootPosition, &pos, sizeof(POSITION)));
  EXPECT_EQ(ctx->sPlyInfo[MAX_PLY_PER_SEARCH].mvBest.uMove, 0u);
  EXPECT_EQ(ctx->mvKiller[MAX_PLY_PER_SEARCH - 1][1].uMove, 0u);
  EXPECT_EQ(ctx->mvEvasionKiller[5][0].uMove, 0u);
  EXPECT_EQ(ctx->mvNullThreat[7].uMove, 0u);
  EXPECT_EQ(ctx->sCounters.uTablebaseHits, 0u);
  // Unlike the light initialisation, which keeps the thread number, a search reset clears it.
  EXPECT_EQ(ctx->uThreadNumber, 0u);
  EXPECT_EQ(ctx->uSplitStackDepth, 0u);
  EXPECT_EQ(ctx->pSplitStack[SPLIT_STACK_SIZE - 1], nullptr);
  EXPECT_EQ(ctx->mvRootBest.uMove, 0u);
  EXPECT_EQ(ctx->szLastPV[0], '\0');
  EXPECT_EQ(ctx->szLastPV[255], '\0');
  EXPECT_EQ(ctx->sMoveStack.sRays[MAX_PLY_PER_SEARCH][0x77].uKey, 0u) << "no ray cell starts valid";
  for (ULONG k = 0; k <= MAX_PLY_PER_SEARCH; k++) EXPECT_EQ(ctx->sMoveStack.uRayKey[k], 1u + k * 42949672u) << k;
  // The caches are as they were.
  UINT64 u64Pattern;
  // Filling the expected key the same way as the context gives equal bytes throughout, so the
  // comparison does not depend on byte order.
  memset(&u64Pattern, 0xA5, sizeof(u64Pattern));
  for (ULONG i : {0u, 12345u, PAWN_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgPawnHash[i].u64Key, u64Pattern) << i;
  for (ULONG i : {0u, 777777u, EVAL_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgEvalHash[i].u64Key, u64Pattern) << i;

  ClearSearcherCaches(ctx.get());
  for (ULONG i : {0u, 12345u, PAWN_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgPawnHash[i].u64Key, 0u) << i;
  for (ULONG i : {0u, 777777u, EVAL_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgEvalHash[i].u64Key, 0u) << i;
  EXPECT_EQ(0, memcmp(&ctx->sPosition, &pos, sizeof(POSITION))) << "only the caches";
}

TEST(SearcherContext, APrefaultedContextIsInitialised) {
  const POSITION pos = PositionFromFen(STARTING_POSITION);
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  memset(static_cast<void*>(ctx.get()), 0x5A, sizeof(*ctx));
  // Prefaulting must leave a fully initialised context: unlike a search reset, it also empties
  // both hashes.
  PrefaultSearcherContext(&pos, ctx.get());
  EXPECT_EQ(ctx->iPositionalMargin, 133);
  EXPECT_EQ(0, memcmp(&ctx->sPosition, &pos, sizeof(POSITION)));
  EXPECT_EQ(ctx->sMoveStack.uRayKey[2], 1u + 2 * 42949672u);
  EXPECT_EQ(ctx->sMoveStack.sRays[2][0x10].uKey, 0u);
  for (ULONG i : {0u, 12345u, PAWN_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgPawnHash[i].u64Key, 0u) << i;
  for (ULONG i : {0u, 777777u, EVAL_HASH_ENTRIES - 1}) EXPECT_EQ(ctx->rgEvalHash[i].u64Key, 0u) << i;
  EXPECT_EQ(ctx->szLastPV[100], '\0');
}

TEST(SearcherContext, ReinitialisationWithoutAPositionKeepsIt) {
  // This is not the starting position, so a routine that fell back to the usual set-up would fail
  // the comparison at the end.
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(&pos, ctx.get());
  ctx->uPly = 4;
  ctx->iPositionalMargin = 7;
  // A null position means that the one already in the context is kept, while the ply and the
  // margin still return to their starting values.
  ReInitializeSearcherContext(nullptr, ctx.get());
  EXPECT_EQ(ctx->uPly, 0u);
  EXPECT_EQ(ctx->iPositionalMargin, 133);
  EXPECT_EQ(0, memcmp(&ctx->sPosition, &pos, sizeof(POSITION)));
}

}  // namespace
