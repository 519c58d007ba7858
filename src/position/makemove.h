// Making and unmaking moves on a searcher context.
//
// MakeMove plays a pseudo-legal move, saves in the current ply record what
// unmake cannot recompute, advances the ply and then decides legality: a
// move that leaves the mover's king attacked (or castles out of check, or
// through or into an attacked square) is taken back at once and reported
// with 0.  Legality does not depend on the move's flags: whenever the king
// moves or the side to move is in check the king's square is tested in
// full; otherwise only a pinned piece's move and en passant need a look
// along the king's lines.  UnmakeMove restores the position exactly, except
// for the order of list slots.  The null move (value 0) goes through the
// same pair and is always accepted.
//
// Preconditions: the move was produced for this position (by the generator,
// or by a reader whose result was matched against generated moves, or it
// passed IsMovePlausible).  UnmakeMove takes exactly the move the last
// successful MakeMove made.  The Debug build checks the whole position
// (VerifyPosition) after every make and unmake.
#pragma once

#include "chess.h"
#include "context.h"

FLAG MakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
void UnmakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);

// Whether mv is legal, found by playing it and taking it back, for a count
// of the moves at the last ply of a tree (perft), where nothing of the
// position after the move is read.  An ordinary move or double push is
// played on the board and the piece lists alone (no signatures, material,
// game state or ply record), its legality decided by MakeMove's own test,
// and taken back with every list slot where it was; castling, promotions
// and en passant take the whole MakeMove and UnmakeMove (and so may change
// the order of a list as they do).  Same preconditions as MakeMove; legal
// is PlyLegality(ctx), asked once for all the moves of the ply.
FLAG TryMoveOnBoard(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, const LEGALITY_INFO& legal);

// Whether the side to move is in check at ctx's current ply, and its pinned
// pieces, as make uses them: found on first use for the position there and
// kept with it (see LEGALITY_INFO), so asking costs one comparison after
// the first time.
const LEGALITY_INFO& PlyLegality(SEARCHER_THREAD_CONTEXT* ctx);
