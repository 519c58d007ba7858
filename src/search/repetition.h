// Repetition tests of the search: along the searched line, then in the
// game played before the root.
//
// The game record stands above the search, so start-up hands its test down
// as a callback (the game list's repetition count).  The game record is not
// changed while a search runs, so every searcher thread may call it.
#pragma once

#include "chess.h"
#include "context.h"

// Whether a position of the game before the root, back to the last capture
// or pawn move, has the full signature u64Sig.
typedef FLAG (*GAME_REPETITION_LOOKUP)(UINT64 u64Sig);
// nullptr: the search knows no game before its root.
void SetGameRepetitionLookup(GAME_REPETITION_LOOKUP pLookup);
FLAG IsRepetitionInGame(UINT64 u64Sig);

// Whether ctx's position repeats one of the searched line (two, four, ...
// plies up, the walk ending at a capture or pawn move) or, when the walk
// passes the root, one of the game.
bool IsRepeatedPosition(const SEARCHER_THREAD_CONTEXT* ctx);
