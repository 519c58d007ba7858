// Making and unmaking moves on a searcher context.
//
// MakeMove plays a pseudo-legal move, saves in the current ply record what
// unmake cannot recompute, advances the ply and then decides legality: a
// move that leaves the mover's king attacked (or castles through or into an
// attacked square) is taken back at once and reported with 0.  UnmakeMove
// restores the position exactly, except for the order of list slots.  The
// null move (value 0) goes through the same pair.
//
// Preconditions: the move was produced for this position (by the generator,
// or by a reader whose result was matched against generated moves), and
// castling is attempted only when the king is not in check.  UnmakeMove
// takes exactly the move the last successful MakeMove made.
#pragma once

#include "chess.h"
#include "context.h"

// A king or rook leaving its home square, or anything arriving on a rook's
// home square, removes the matching castling rights.
inline constexpr ULONG g_CastleMask[128] = {
    7,  15, 15, 15, 3,  15, 15, 11, 15, 15, 15, 15, 15, 15, 15, 15,  // row 0 (rank 8)
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  //
    13, 15, 15, 15, 12, 15, 15, 14, 15, 15, 15, 15, 15, 15, 15, 15,  // row 7 (rank 1)
};

FLAG MakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
void UnmakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
