// The engine's mode (which side it plays, or neither) and the protocol
// commands that change it or start the game afresh: new, force, go,
// playother, white, black, analyze, exit, setboard and result.
//
// Every mode change first moves the engine's player record to the colour
// it will play: white in I_PLAY_WHITE, black in every other mode.  A change
// takes effect at the main loop's next turn.  None of these commands runs
// during a search: a search in progress has stopped before they are
// served.
#pragma once

#include "chess.h"
#include "game/gamelist.h"

// Enters eMode, moving the engine's player record first.
void SetGameMode(ULONG eMode);

// The mode analyze left, which exit returns to.  In analyze mode new and
// setboard change this mode instead of leaving the analysis.
ULONG ModeBeforeAnalyze();

// Stores the outcome of the game in the game header, prints the game as
// PGN and enters force mode without moving the player records.
void EndGameWithResult(const GAME_RESULT& result);

void NewCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void ForceCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void GoCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void PlayOtherCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void WhiteCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void BlackCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void AnalyzeCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void ExitCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// setboard FEN: a new game from that position, in force mode; without an
// argument the FEN of the game position is printed.  A position refused
// sets g_fBoardRefused: moves are refused, and the engine neither thinks,
// ponders nor analyses (go says so), until a position is taken.
void SetboardCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// result RESULT [COMMENT]: the interface reports how the game ended.
void ResultCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// What the engine does at a turn of the main loop, from the mode and the
// side to move of the game (TURN_WAIT while g_fBoardRefused is set).
constexpr ULONG TURN_WAIT = 0;     // force mode: serve one command
constexpr ULONG TURN_THINK = 1;    // the engine is to move
constexpr ULONG TURN_PONDER = 2;   // the opponent is to move
constexpr ULONG TURN_ANALYZE = 3;  // analyze mode: search the game position until a command comes
ULONG DecideTurn();
