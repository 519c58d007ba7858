// Moves the search did not generate for the position they are used in: the
// move a hash entry holds (another position may share the entry's
// signature, and helpers write the table while it is read), and the moves
// of a line read from the table.  Make trusts its move, so such a move is
// checked before it is made.
#pragma once

#include "chess.h"
#include "context.h"

// Whether mv may be made in pos (fInCheck: the side to move is in check):
// it is plausible there, and it is not one of the two things plausibility
// leaves open that would corrupt the board, castling (the right, the rook,
// the empty path, not out of check) and a pawn stepping onto the last rank
// without promoting.  Whether it leaves the king in check is make's test.
bool IsHashMoveSound(const POSITION* pos, MOVE mv, FLAG fInCheck);

// Makes mv, read from the hash table or a stored line, in ctx's position
// when it is sound there and one of the legal moves the generator produces
// (compared on the low 28 bits).  Returns the move as generated, made, or 0
// with nothing made.  Generates into the current ply's list, so the caller
// must not need that list afterwards.
MOVE MakeStoredMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
