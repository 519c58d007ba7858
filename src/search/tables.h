// The search-wide tables that iterative deepening sets before each
// iteration, and the constant tables of the node procedure.
//
// Who writes what: SetIterationTables and the root's score updates run on
// the main thread between iterations (no helper is searching then); every
// searcher reads the tables while it searches.
#pragma once

#include "chess.h"

// The iteration being searched, in whole plies.
extern ULONG g_uIterationDepth;
// Quiescence plies allowed below the first quiescence node: 4 per iteration ply.
extern ULONG g_uMaxPly;
// Per ply, what every extension granted at that ply loses (1/64 ply): none
// in the first two plies per iteration ply, then 16, 32, 48, and from four
// plies per iteration ply on 320, which no extension survives.  This keeps
// the extended lines within a few times the nominal depth.
extern ULONG g_uExtensionReduction[MAX_PLY_PER_SEARCH];
// Indexed by remaining depth in whole plies - 1: whether a node of that
// depth may be split among helper threads.
extern FLAG g_fSplitDepthOK[MAX_PLY_PER_SEARCH];
// Per colour, the score of the last finished iteration from that colour's
// point of view (the root's static estimate before the first): extensions
// are given only to lines whose estimate stays near it.
extern SCORE g_iRootScore[2];
// Both entries of g_iRootScore from the score of the side to move.
inline void SetRootScores(ULONG uStm, SCORE iScore) {
  g_iRootScore[uStm] = iScore;
  g_iRootScore[uStm ^ 1] = -iScore;
}

// Sets g_uIterationDepth, g_uMaxPly, g_uExtensionReduction and
// g_fSplitDepthOK for an iteration of uIteration plies (1..63).
void SetIterationTables(ULONG uIteration);

// The margin a null move must be able to bridge, by null-move depth in
// whole plies (deeper null moves are always tried).
inline constexpr INT g_iNullMoveMargin[7] = {700, 950, 1110, 1150, 1190, 1230, 1270};
constexpr ULONG NULL_MOVE_MARGIN_LAST = 6;

// How far (centipawns) a line's static estimate may stray from the root
// score and still be extended, by the ply of the child: never in the first
// two plies, then narrowing from 500 to 150.
constexpr INT ExtensionWindow(ULONG uPly) {
  constexpr INT rgFirst[12] = {-1, -1, 500, 500, 425, 425, 350, 350, 275, 275, 200, 200};
  return uPly < 12 ? rgFirst[uPly] : 150;
}

// The extension for meeting the same capture threat after two null moves
// in a row, by the type of the piece the threat captures.
inline constexpr INT g_iBotvinnikBonus[7] = {-1, -1, 16, 16, 32, 32, -1};
