// The extensions of a move just made from an interior node.
#pragma once

#include "chess.h"
#include "context.h"
#include "movegen/generate.h"

// What the move just made (ctx's ply is the child's, P) adds to its
// child's depth, in 1/64 ply, starting from the node extension
// iNodeExtension: check, a pawn reaching the seventh rank, the only reply
// to a check (fOnlyReply) with the king in danger, a capture that alone
// saves the node from a check, the last pieces traded off, a recapture.
// The last three only while the node's estimate iEstimate stays near the
// root score.  At most one ply, less g_uExtensionReduction of the node's
// ply, never negative; also stored as the node's iExtension.
// iListIndex is the move's entry in the node's list, or -1 for the hash
// move, whose gain is read from its captured and promoted pieces.
INT ComputeMoveExtension(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, INT iListIndex, SCORE iEstimate,
                         ULONG uDepth, INT iNodeExtension, FLAG fOnlyReply);

// The material a move of the node's list is expected to gain, read from its
// ordering value: the low 24 bits of a capture that does not lose, the
// (negative) exchange value of one that does, 0 for the rest.
constexpr INT ExpectedGain(INT iValue) {
  return iValue >= ORDER_CAPTURE ? (iValue & 0xFFFFFF) : iValue < 0 ? iValue : 0;
}
