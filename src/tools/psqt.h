// Placement statistics from games: on which squares each kind of piece
// lands by a quiet move in the middle phase of a game (each colour's moves
// 11 to 49 that capture nothing), counted over a PGN collection and printed
// scaled to 0..1000 as the text of a piece-square table declaration.  An
// offline tool: the table printed is not loaded back.
#pragma once

#include <array>
#include <string>

#include "chess.h"

// Counters by piece code 2..13 (index code - 2) and 0x88 square.
typedef std::array<std::array<UINT64, 128>, 12> PSQT_COUNTS;

// Adds the counted moves of the game in the game record to *pCounts.
void CountPsqtMoves(PSQT_COUNTS* pCounts);

// The declaration text of the counts: "ULONG g_PSQT[12][128] = {", then per
// piece code a comment naming it and a block of 8 lines of 16 values, each
// count times 1000 / (the largest count), truncated; every value is 0 when
// nothing was counted.
std::string PsqtDeclaration(const PSQT_COUNTS& counts);

// Reads the collection (the engine's own game is kept as it was) and
// prints the declaration with Trace, a progress line on standard output
// as it goes.  Returns 0, having printed why, when the file cannot be read.
FLAG LearnPsqtFromPgn(const char* szFileName);

// "psqt PGNFILE".
void PsqtCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
