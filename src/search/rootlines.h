// Which root moves a search looks at, and how many best lines it finds.
//
// An interface may limit the root to some moves (UCI's "go searchmoves"),
// leave some out (xboard's "exclude" in analyze mode), and ask for the N
// best moves each with its own score and line (MultiPV).  The frame sets
// g_RootMoveChoice between searches (main thread); the root reads it when
// a search starts.
//
// A multi-line iteration searches the root N times with the whole window
// (-INFINITY, +INFINITY): each pass leaves out the moves that earlier
// passes of the iteration chose, so every line's score is exact.  The
// lines are shown in order of their scores when the iteration ends, and
// the next iteration searches them first, in that order.
#pragma once

#include "chess.h"
#include "context.h"

constexpr ULONG MAX_ROOT_LINES = MAX_MOVES_PER_PLY;

struct ROOT_MOVE_CHOICE {
  ULONG uLines;  // best lines searched and shown (1: the usual search)
  // The position the move lists below are for (its full signature): they
  // are ignored at any other root.
  UINT64 u64Sig;
  ULONG uOnly;  // when not 0, only these root moves are searched
  MOVE rgmvOnly[MAX_MOVES_PER_PLY];
  ULONG uExcluded;  // these root moves are not searched
  MOVE rgmvExcluded[MAX_MOVES_PER_PLY];
};
extern ROOT_MOVE_CHOICE g_RootMoveChoice;

// The choice with no move lists and one line.
void ClearRootMoveLists();

// Whether mv (compared on the low 28 bits) is in the first uCount moves of
// rgmv.
bool IsMoveInList(const MOVE* rgmv, ULONG uCount, MOVE mv);

// Takes out of the root list of ctx (generated at its current ply) the
// moves g_RootMoveChoice leaves out, unless its lists are for another
// position or would leave no legal move.
void FilterRootMoves(SEARCHER_THREAD_CONTEXT* ctx);

// The number of lines an iteration at ctx's root finds: uLines, at most
// the number of legal root moves (uLegal).
ULONG RootLinesWanted(ULONG uLegal);

// One iteration (depth uIteration) of a multi-line search: uLines passes
// with the whole window.  Leaves the best line's move, score, depth and
// line in ctx's root results and shows every line found.  Returns the
// best line's score, or INVALID_SCORE when the search was stopped (the
// root results then hold the best line of this iteration when its first
// pass had ended, else what that stopped pass left).
SCORE SearchRootLines(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIteration, ULONG uLines);
