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
// 18: per passed pawn, by the enemy's piece material in whole pawns.  The
// -1 entries stand at values no set of pieces produces.
extern INT g_iPasserByEnemyMaterial[32];
// 21: a lone bishop against a lone minor piece or less, pawns on both wings.
extern INT g_iBishopPawnsBothWings;
// 22: by the number of pawns on the board; row 1 when the pair is held.
extern INT g_iBishopPair[2][17];
