// The main loop of the engine, run by the main thread after start-up.  At
// each turn it looks at the mode and the side to move: the engine thinks
// on its own move, ponders on the opponent's, analyses in analyze mode, or
// waits for a command; after a search it announces a finished game.
#pragma once

#include "chess.h"
#include "game/gamelist.h"
#include "game/modes.h"

// Runs turns until the exit flag of the input system is set; then runs the
// quit handler once and returns.
void MainLoop();


// Announces the outcome of a search when the game is over: the result
// line with its reason ("1/2-1/2 {...}" also "tellics draw"), then the
// result is stored, the game printed as PGN and force mode entered.  A
// result the interface reported in another form (RESULT_OTHER) is stored
// without a line; a game in progress changes nothing.
void ProcessGameResult(const GAME_RESULT& outcome);
