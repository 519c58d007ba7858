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

FLAG MakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
void UnmakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
