#include "context.h"

#include <sys/mman.h>

#include <cstring>

#include "base/platform.h"

void SEARCHER_CONTEXT_RELEASE::operator()(SEARCHER_THREAD_CONTEXT* ctx) const {
  SystemFreePages(ctx, sizeof(SEARCHER_THREAD_CONTEXT));
}


void ReInitializeSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx) {
  if (pos) {
    ctx->sPosition = *pos;
    ctx->sRootPosition = *pos;
  }
  ctx->uPly = 0;
  ctx->iPositionalMargin = 133;
  memset(&ctx->sCounters, 0, sizeof(ctx->sCounters));
}

namespace {
// Each ply's ray keys start in a range of their own, so keys of different
// plies never meet and the ray cells never need clearing.
void SetRayKeys(SEARCHER_THREAD_CONTEXT* ctx) {
  for (ULONG k = 0; k <= MAX_PLY_PER_SEARCH; k++) {
    ctx->sMoveStack.uRayKey[k] = 1u + k * 42949672u;
  }
}
}  // namespace

void InitializeSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx) {
  SystemZeroMemory(ctx, sizeof(*ctx));
  ReInitializeSearcherContext(pos, ctx);
  SetRayKeys(ctx);
}

void PrefaultSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx) {
  memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
  ReInitializeSearcherContext(pos, ctx);
  SetRayKeys(ctx);
}

void ResetSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx) {
  static_assert(offsetof(SEARCHER_THREAD_CONTEXT, rgEvalHash) ==
                    offsetof(SEARCHER_THREAD_CONTEXT, rgPawnHash) + sizeof(ctx->rgPawnHash),
                "the caches lie together, between the search state and the last line");
  memset(static_cast<void*>(ctx), 0, offsetof(SEARCHER_THREAD_CONTEXT, rgPawnHash));
  memset(ctx->szLastPV, 0, sizeof(ctx->szLastPV));
  ReInitializeSearcherContext(pos, ctx);
  SetRayKeys(ctx);
}

void ClearSearcherCaches(SEARCHER_THREAD_CONTEXT* ctx) {
  memset(static_cast<void*>(ctx->rgPawnHash), 0, sizeof(ctx->rgPawnHash));
  memset(static_cast<void*>(ctx->rgEvalHash), 0, sizeof(ctx->rgEvalHash));
}

void InitializeLightweightSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx) {
  memset(static_cast<void*>(ctx), 0, offsetof(SEARCHER_THREAD_CONTEXT, mvKiller));
  ReInitializeSearcherContext(pos, ctx);
  SetRayKeys(ctx);
}

namespace {
// The pawn and evaluation hashes are read at random at every node: on huge
// pages, where the system offers them, they cost fewer address-translation
// misses.
SEARCHER_THREAD_CONTEXT* OnHugePages(void* pMemory) {
#ifdef MADV_HUGEPAGE
  if (pMemory != nullptr) madvise(pMemory, sizeof(SEARCHER_THREAD_CONTEXT), MADV_HUGEPAGE);
#endif
  return static_cast<SEARCHER_THREAD_CONTEXT*>(pMemory);
}
}  // namespace

SEARCHER_CONTEXT_PTR NewSearcherContext() {
  // Zero-filled memory holds a valid, all-zero context: the record is a
  // plain aggregate.
  return SEARCHER_CONTEXT_PTR(OnHugePages(SystemAllocPages(sizeof(SEARCHER_THREAD_CONTEXT))));
}

SEARCHER_CONTEXT_PTR TryNewSearcherContext() {
  return SEARCHER_CONTEXT_PTR(OnHugePages(SystemTryAllocPages(sizeof(SEARCHER_THREAD_CONTEXT))));
}

namespace {
// A thread's scratch context holding pos at ply 0, made on first use from
// the slot and freed at thread exit.
SEARCHER_THREAD_CONTEXT* ScratchContextIn(SEARCHER_CONTEXT_PTR* pSlot, const POSITION* pos) {
  if (!*pSlot) {
    // A new context is already zero, so the light initialisation's clearing
    // is not needed.
    *pSlot = NewSearcherContext();
    ReInitializeSearcherContext(nullptr, pSlot->get());
    SetRayKeys(pSlot->get());
  }
  // Only the plies a caller walks are used, and each make and generation
  // writes what the next step reads, so resetting ply 0 suffices; clearing
  // the whole record on every SAN conversion would dominate reading a game
  // collection.
  SEARCHER_THREAD_CONTEXT* ctx = pSlot->get();
  ctx->sPosition = *pos;
  ctx->uPly = 0;
  ctx->sMoveStack.uBegin[0] = 0;
  ctx->sPlyInfo[0].fInQsearch = FALSE;
  return ctx;
}
}  // namespace

SEARCHER_THREAD_CONTEXT* ScratchSearcherContext(const POSITION* pos) {
  thread_local SEARCHER_CONTEXT_PTR pScratch;
  return ScratchContextIn(&pScratch, pos);
}

SEARCHER_THREAD_CONTEXT* LineScratchContext(const POSITION* pos) {
  thread_local SEARCHER_CONTEXT_PTR pScratch;
  return ScratchContextIn(&pScratch, pos);
}
