// Static exchange evaluation: the material outcome, for the side making the
// move, of the move and of the captures on its destination that may follow,
// each side capturing with its cheapest usable piece and stopping when going
// on would lose.  The move is not made; the board is only read.
//
// The first move always counts as made, so the result can be negative.
#pragma once

#include "chess.h"

SCORE SEE(const POSITION* pos, MOVE mv);
