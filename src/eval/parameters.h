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
// 3: eighths by which the rooks' mobility counts, by the enemy's piece
// material in whole pawns: more as the board empties.
extern INT g_iEndgameScale[32];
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
// 20: an uncastled king's side with queens or rooks on, by its knights and
// bishops still on their initial squares.
extern INT g_iUndevelopedMinors[5];
// 21: a lone bishop against a lone minor piece or less, pawns on both wings.
extern INT g_iBishopPawnsBothWings;
// 22: by the number of pawns on the board; row 1 when the pair is held.
extern INT g_iBishopPair[2][17];

// Square tables (23, 24, 29, 52, 53) are indexed by the 0x88 square for
// both colours; tables by rank are [colour][rank 1..8], index 0 unused.

// 23: each own pawn that is blocked or backward on the bishop's colour.
extern INT g_iBishopOwnWeakPawn[128];
// 24: each own pawn on the bishop's colour that is neither blocked nor
// backward; half of it for each such enemy pawn that a pawn defends.
extern INT g_iBishopPawnOnColour[128];
// 25: by the bishop's safe moves.
extern INT g_iBishopMobility[14];
// 26: by the most safe moves along one diagonal.
extern INT g_iBishopLongestRay[8];
// 27: a bishop on an outpost supported by a pawn, by distance to the
// enemy king (a tropism term).
extern INT g_iBishopOutpostKingDist[9];
// 28: by the position's closedness: bishops like open boards.
extern INT g_iBishopOpenness[33];
// 29: knight placement.
extern INT g_iKnightPsq[128];
// 30: a knight off an outpost, by distance to the enemy king.
extern INT g_iKnightKingDist[9];
// 31: a knight on an outpost, by distance to the enemy king.
extern INT g_iKnightOutpostKingDist[9];
// 32: an advanced knight in front of a weak enemy pawn, and on a file
// without own pawns, by colour and rank.
extern INT g_iKnightAdvance[2][9];
// 33: by the knight's safe moves.
extern INT g_iKnightMobility[9];
// 34: a knight on an outpost, by the own pawns defending it.
extern INT g_iKnightOutpostSupport[3];
// 35: by the position's closedness: knights like closed boards.
extern INT g_iKnightClosedness[33];
// 36..38: a rook on a file without pawns, with only enemy pawns, with only
// own pawns, by the file distance to the enemy king.
extern INT g_iRookOpenFile[8];
extern INT g_iRookHalfOpenFile[8];
extern INT g_iRookOwnPawnsFile[8];
// 39, 40: a rook behind or in front of an own passed pawn on its file, by
// colour and the pawn's rank.
extern INT g_iRookBehindPasser[2][9];
extern INT g_iRookInFrontOfPasser[2][9];
// 41: a rook with at most two moves shut in on the back rank by its king.
extern INT g_iRookTrappedByKing;
// 42: a rook on the seventh or eighth rank with the enemy king there.
extern INT g_iRookOnSeventh;
// 43: by the number of pawns on the board.
extern INT g_iRookByPawnCount[17];
// 44, 45: for each rook that sees an own rook along its file, along its rank.
extern INT g_iRookDoubledOnFile;
extern INT g_iRookConnectedOnRank;
// 46: by the rook's safe moves (scaled by g_iEndgameScale).
extern INT g_iRookMobility[15];
// 47: by the most safe moves along one ray.
extern INT g_iRookLongestRay[8];
// 48: by the queen's safe moves.
extern INT g_iQueenMobility[28];
// 49: a queen off the back rank before castling, by undeveloped minors.
extern INT g_iQueenEarlyDevelopment[5];
// 50: by distance to the enemy king.
extern INT g_iQueenKingDist[8];
// 51: for each square next to the enemy king that the queen's rays reach.
extern INT g_iQueenKingZone;
// 52: how open a king's square is, by colour and square (king danger).
extern INT g_iKingExposure[2][128];
// 53: king centralisation when few pieces are left.
extern INT g_iKingEndgamePsq[128];
// 54: king safety by the danger count, scaled by the enemy's material.
extern INT g_iKingDanger[42];
// 55: for each castling right an uncastled king has lost.
extern INT g_iLostCastlingRight;

// Beyond the 56 tables above, added after them in the DNA text:
// 56: the side to move's bonus (the tempo).
extern INT g_iSideToMove[1];
// 57: eighths by which each piece kind's mobility table counts: knight,
// bishop, rook, queen.
extern INT g_iMobilityWeight[4];
// 58: king danger for each count beyond the danger table's last entry.
extern INT g_iKingDangerBeyondTable[1];
// 59, 60: the material mix, in quarters of a centipawn for each pair of
// counts of one side's men: the bishop pair (0 or 1), pawns, knights,
// bishops, rooks, queens, numbered 0 to 5.  59: a kind i with a kind j <= i
// of its own side, at i * (i + 1) / 2 + j; 60: a kind i against a kind
// j < i of the other side, at i * (i - 1) / 2 + j.
constexpr ULONG MATERIAL_MIX_KINDS = 6;
extern INT g_iMaterialMixOwn[21];
extern INT g_iMaterialMixTheirs[15];
// 61: a passed pawn by what stands in its way, on top of its other terms:
// its stop square [0] empty, [1] holding an own man, [2] holding an enemy
// man, [3] won by the enemy's exchange there (whatever stands on it);
// by the pawn's rank from its own side, 1 to 8 at 0 to 7.
constexpr ULONG PASSER_STOP_KINDS = 4;
extern INT g_iPasserStop[PASSER_STOP_KINDS][8];
// 62-65: king-danger counts of the shelter and the zone (they add to the
// count that picks the entry of g_iKingDanger).  62: by the number of
// colours with pawns on a file next to the king (0, 1, 2); 63: by the king
// distance of the nearest enemy pawn on such a file; 64: by the empty
// unattacked neighbours the king could flee to, when the attackers' kinds
// weigh more than 1; 65: by the kinds of enemy pieces attacking the zone
// (16 pawn, 8 minor, 4 rook, 2 queen, 1 king, added).
extern INT g_iKingFileOpenness[3];
extern INT g_iKingPawnStorm[8];
extern INT g_iKingEscapeSquares[9];
extern INT g_iKingAttackerKinds[32];
