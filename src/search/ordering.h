// Move ordering after a node: the killers of the searcher's context, the
// shared history and cutoff statistics (history.h), the per-ply pick limits,
// and the reduction of late quiet moves.
// The pickers that use all this are in pickers.h.
#pragma once

#include "chess.h"
#include "context.h"

// At a node of ply p the picker selects the best remaining move only while
// fewer than g_uPickLimit[p] moves have been taken there; the rest are taken
// in list order.  Filled by the main thread at start-up, before any other
// thread runs; read-only afterwards.
extern ULONG g_uPickLimit[MAX_PLY_PER_SEARCH];
// Ply 0: 0, then 17, 12, 9, 7, 6 and 5 from ply 6 on.  Start-up only.
void InitializePickLimits();

// A move that neither captures nor promotes.
constexpr bool IsQuietMove(MOVE mv) { return !mv.IsCaptureOrPromotion(); }

// Rewards mv, best or refuting at ctx's current ply after a search of
// depth uDepth with score iScore, and penalises the quiet moves tried before
// it at this node.
//  - A quiet mv becomes killer slot 0 of the ply (the old slot 0 moves to
//    slot 1) unless it is slot 0 already: an evasion killer when it carries
//    the escaping-check flag, otherwise a killer that is flagged a mate
//    killer when iScore > +32566 (an empty slot 1 then takes the ply's
//    null-move threat).  Its history and cutoff statistics are rewarded.
//  - uIndex is the list index one past mv, or 0 when mv did not come from
//    the ply's list (hash move, null-move threat, exact score): the quiet
//    moves from the list's first index up to uIndex - 2 are penalised.
void UpdateDynamicMoveOrdering(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, MOVE mv, SCORE iScore, ULONG uIndex);

// How much shallower (in 1/64 ply, 0 for not at all) mv, just made from the
// node at ply ctx->uPly - 1 as its uMovesTaken-th move (this one included), is
// searched: a late quiet move that is no escape, gives no check, is not
// extended and no killer of the node's ply, from the fourth move on at two
// plies of depth or more.  The reduction grows with the logarithms of the
// depth and the move number; a ply less at a principal-variation node, for
// a killer of two plies up and for a move refuting more than 10% of its
// tries; the reduced search keeps at least one ply.
ULONG LateMoveReduction(SCORE iAlpha, SCORE iBeta, const SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth,
                        ULONG uMovesTaken, MOVE mv, INT iExtension);
