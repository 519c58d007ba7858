// bestmove PGNFILE [SUITEFILE]: turns games into a test suite.  Every
// position before a move numbered 21 to 59 of each game is searched on its
// own (a new game from that position: neither the moves before it nor the
// ones after it count for repetitions), 3 seconds each (or the time set
// with st, the depth set with sd), and becomes a problem whose solution is
// the move the search found:
//
//     setboard FEN
//     id g12.21w
//     # gmmove Nf3          (the move the game went on with)
//     solution Nd2
//     go
//
// which the script command reads back as it is.  The lines are printed,
// and with SUITEFILE also written there (through a temporary file beside
// it, renamed into place once complete).  The game, the settings and the
// engine's mode are as before afterwards.
#pragma once

#include "chess.h"

// Seconds each position is searched when no time per move is set.
constexpr double BESTMOVE_SECONDS = 3.0;
// The moves of a game whose positions become problems.
constexpr ULONG BESTMOVE_FIRST_MOVE = 21;
constexpr ULONG BESTMOVE_LAST_MOVE = 59;

// pMustStop: the engine is quitting (checked after every search).
void RunBestMoveSuite(const char* szPgnFile, const char* szSuiteFile, FLAG (*pMustStop)());
