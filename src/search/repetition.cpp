#include "search/repetition.h"

#include "position/sig.h"

namespace {

GAME_REPETITION_LOOKUP g_pGameRepetition = nullptr;

}  // namespace

void SetGameRepetitionLookup(GAME_REPETITION_LOOKUP pLookup) { g_pGameRepetition = pLookup; }

FLAG IsRepetitionInGame(UINT64 u64Sig) { return g_pGameRepetition ? g_pGameRepetition(u64Sig) : FALSE; }

bool IsRepeatedPosition(const SEARCHER_THREAD_CONTEXT* ctx) {
  const UINT64 u64Sig = PositionSig(&ctx->sPosition);
  // Only positions with the same side to move can repeat this one.
  for (INT q = static_cast<INT>(ctx->uPly) - 2; q >= 0; q -= 2) {
    const PLY_INFO& pi = ctx->sPlyInfo[q];
    if (pi.u64Sig == u64Sig) return true;
    // Nothing before a capture or a pawn move can recur.
    if (pi.mv.IsCapture() || IsPawn(pi.mv.pMoved())) return false;
  }
  return IsRepetitionInGame(u64Sig) != 0;
}
