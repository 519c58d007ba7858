// How many best lines a search finds (MultiPV).
//
// An interface may ask for the N best root moves, each with its own score
// and line.  The frame sets g_uRootLines between searches (main thread);
// the root reads it when a search starts.  (Which root moves are searched
// at all is search/rootfilter.h.)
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

// Best lines searched and shown (1: the usual search), 1..MAX_ROOT_LINES.
extern ULONG g_uRootLines;

// The number of lines an iteration at ctx's root finds: g_uRootLines, at
// most the number of legal root moves (uLegal).
ULONG RootLinesWanted(ULONG uLegal);
// One iteration (depth uIteration) of a multi-line search: uLines passes
// with the whole window.  Leaves the best line's move, score, depth and
// line in ctx's root results and shows every line found.  Returns the
// best line's score, or INVALID_SCORE when the search was stopped (the
// root results then hold the best line of this iteration when its first
// pass had ended, else what that stopped pass left).
SCORE SearchRootLines(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIteration, ULONG uLines);
