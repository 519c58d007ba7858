// The root moves a search may search: the interface's exclude and include
// commands (and any protocol's list of moves to search) leave some of them
// out.  The set belongs to one position, named by its signature: the
// search of any other position searches every move, and the first change
// for a new position starts from every move included.
//
// Main thread only, between searches (PrepareRootMoves reads it when a
// search starts).
#pragma once

#include "chess.h"

// Leaves mv out of (or puts it back into) the searches of the position
// u64Sig.
void ExcludeRootMove(UINT64 u64Sig, MOVE mv);
void IncludeRootMove(UINT64 u64Sig, MOVE mv);
// Leaves every move of the position out; include then puts single moves
// back.
void ExcludeAllRootMoves(UINT64 u64Sig);
// Every move of every position is searched again.
void IncludeAllRootMoves();

// Whether the search of the position u64Sig leaves mv out.
bool IsRootMoveExcluded(UINT64 u64Sig, MOVE mv);
// Whether the position u64Sig has a set of its own.
bool HasRootMoveFilter(UINT64 u64Sig);
