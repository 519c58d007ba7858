// Every pseudo-legal move of the side to move, unscored.
#pragma once

#include "chess.h"
#include "context.h"

// Appends the moves to the list of ms->uGenPly: the pieces from the last
// slot of the piece list down (the king last, then its castling moves),
// each by its steps in the order of the direction lists; then the pawns
// from slot 0 up.
void GenerateAllMoves(MOVE_STACK* ms, const POSITION* pos);
