// Check evasions of the side to move, unscored.
#pragma once

#include "chess.h"
#include "context.h"

// Appends to the list of ms->uGenPly the king moves to squares the checkers
// do not reach and, against a single checker, its captures and the
// interpositions.  Returns (number of king moves << 16) + number of pieces
// giving check.  Only for a side in check.
ULONG GenerateEscapes(MOVE_STACK* ms, const POSITION* pos);
