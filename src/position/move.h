// The move value's text forms: the field dump, coordinate notation (the
// xboard wire form, "e2e4", "e7e8Q"), the token classifier and the
// coordinate reader, and a geometric plausibility test.  SAN lives in
// san.h.  Readers return the 0 move for text they cannot turn into a move
// and print nothing.
#pragma once

#include "chess.h"

void DumpMove(MOVE mv);

// Static text, or nullptr for move 0 or a promotion piece other than N/B/R/Q.
const char* MoveToCoordinate(MOVE mv);

// The text with every character of "?!x+#-=\r\n" removed, at most 8 kept.
const char* StripDecorations(const char* szText);

FLAG IsSquareText(const char* szText);

constexpr ULONG NOT_MOVE_TEXT = 0;
constexpr ULONG MOVE_TEXT_COORDINATE = 1;
constexpr ULONG MOVE_TEXT_SAN = 2;
ULONG LooksLikeMove(const char* szText);

// Reads a coordinate move against pos.  The move is possible on the board;
// whether it leaves the mover in check is not tested.
MOVE ParseCoordinateMove(const char* szText, const POSITION* pos);

FLAG IsMovePlausible(const POSITION* pos, MOVE mv);
