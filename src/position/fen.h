// FEN reading and writing and the text displays of a position.
#pragma once

#include <string>

#include "chess.h"

// The engine's own text of the initial position (dashes for empty squares).
inline constexpr const char* STARTING_POSITION =
    "rnbqkbnr/pppppppp/--------/8/8/--------/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Builds a complete, consistent position from FEN text, reporting every
// oddity it forgives.  Returns 1 on success.  On failure (fewer than four
// fields, two kings of one colour, or text that would not fit the board or
// the piece lists) it prints why and returns 0 with *pos untouched.
FLAG FenToPosition(POSITION* pos, const char* szFen);

// The engine's FEN form (move number always 0).  The text is allocated with
// SystemAllocMemory; the caller releases it with SystemFreeMemory.
char* PositionToFen(const POSITION* pos);
std::string PositionToFenString(const POSITION* pos);

// Static texts, overwritten by the next call of the same routine.
const char* CastleText(BITV bvCastle);
const char* PieceText(PIECE p);
const char* DrawBoard(const POSITION* pos);

void DumpPosition(const POSITION* pos);
