// The evaluation's tunable parameters: plain tables of signed 32-bit values
// with built-in defaults, read directly by the evaluation terms.
//
// They are declared in the order of the DNA text, whose descriptor number
// each one carries; tables are added here together with the terms that
// read them.  Multi-row tables are stored row after row.  The tables change
// only at start-up and through commands that never run during a search, so
// every searcher thread reads them without a lock.
#pragma once

#include "chess.h"

// 0: bonus for the side ahead in piece material, by the size of its lead
// (class 0..2) and the other side's piece count including the king.
// Columns 0 and 16 are never read.
extern INT g_iTradeDownBonus[3][17];
// 1: term for the side ahead in piece material, by class and its pawn count.
extern INT g_iKeepPawnsBonus[3][9];
// 2: eighths by which middlegame terms count, by the colour's piece
// material in whole pawns (uNonPawnMatInPawns).
extern INT g_iMiddlegameScale[32];
// 4: eighths by which the passed pawns' king-distance term counts, by the
// enemy's piece material in whole pawns.
extern INT g_iPassedKingDistScale[32];
// 5..7: pawn placement, and a backward pawn on a file with and without an
// enemy pawn, by the pawn's 0x88 square for both colours.
extern INT g_iPawnPsq[128];
extern INT g_iBackwardPawn[128];
extern INT g_iBackwardPawnOpenFile[128];
// 8: [class by the side's rooks and queens][pawns on files holding two or
// more of the side's pawns]; class 0 (no rook or queen) is the heaviest.
extern INT g_iDoubledPawns[4][9];
// 9: by the side's number of isolated pawns.
extern INT g_iIsolatedPawnCount[9];
// 10..12: an isolated pawn by its file + 1, more with no enemy pawn on its
// file, more when doubled.
extern INT g_iIsolatedPawn[9];
extern INT g_iIsolatedPawnOpenFile;
extern INT g_iIsolatedDoubledPawn;
// 13..16: [colour][rank 1..8]: passed pawn, candidate passer, a passer
// beside another passer, a passer beside or diagonally behind an own pawn.
extern INT g_iPassedPawn[2][9];
extern INT g_iCandidatePawn[2][9];
extern INT g_iConnectedPassers[2][9];
extern INT g_iSupportedPasser[2][9];
// 17: the leftmost or rightmost passer, by its file distance beyond the
// enemy pawns that can stop it.
extern INT g_iOutsidePasser[9];
// 18: per passed pawn, by the enemy's piece material in whole pawns.  The
// -1 entries stand at values no set of pieces produces.
extern INT g_iPasserByEnemyMaterial[32];
// 19: a passer that outruns the bare enemy king, less 4 per move it needs.
extern INT g_iUnstoppablePasser;
// 21: a lone bishop against a lone minor piece or less, pawns on both wings.
extern INT g_iBishopPawnsBothWings;
// 22: by the number of pawns on the board; row 1 when the pair is held.
extern INT g_iBishopPair[2][17];
