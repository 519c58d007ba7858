// Standard algebraic notation.  Reading needs the legal moves of the
// position; writing reads its own text back to choose the shortest
// unambiguous form.  Both use the calling thread's scratch context.
#pragma once

#include "base/text.h"
#include "chess.h"

// The move in SAN ("Nbd7", "exd6", "e8=Q+", "O-O"), or "ILLEGAL" for a
// move that is not legal in pos.  A "+" is written only for moves carrying
// MOVE_FLAG_CHECKING; "#" is never written.
typedef FIXED_TEXT<16> SAN_TEXT;
SAN_TEXT MoveToSan(MOVE mv, const POSITION* pos);

// The move in SAN as a game record writes it: with "+" when it gives check
// and "#" when it mates, found by playing it (whatever its flags say).
// "ILLEGAL" for a move that is not legal in pos.
SAN_TEXT MoveToSanWithCheckMark(MOVE mv, const POSITION* pos);

// The move the text names in pos, or 0 for text that is not SAN, names no
// legal move, or is ambiguous.  Accepts "x", "+", "#", "=", "e8Q", castling
// with O or 0, and the annotations "!", "?", "!!", "!?", "?!", "??".  A
// pawn's text says whether it captures ("e4" is a push only, "dxe4" a
// capture); a piece's "x" must capture something.  Prints nothing.
MOVE ParseSanMove(const char* szText, const POSITION* pos);
