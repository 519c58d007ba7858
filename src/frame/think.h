// The engine's two searches for the game: Think on its own move (the book
// first, then the search under the move timer, resignation, the move
// played into the game) and Ponder on the opponent's time (the search of
// the position after the move the hash table predicts, until the
// opponent's move arrives).  They stand above the search, the game record
// and the book, and run on the main thread.
//
// Who writes what: everything here belongs to the main thread.  The two
// contexts are made and written once at start-up and kept until shutdown;
// a search works in one of them from ResetSearcherContext (which keeps the
// context's evaluation and pawn hashes) to its move, and the other is idle
// meanwhile.
#pragma once

#include "chess.h"
#include "context.h"
#include "game/gamelist.h"

// The thinking and the pondering context of the main thread.
extern SEARCHER_CONTEXT_PTR g_MainSearcherContext;
extern SEARCHER_CONTEXT_PTR g_PonderSearcherContext;

// Makes the two contexts, unless they exist (start-up; tests may call it
// again).  Failing to get the memory is a panic, as for every large
// allocation at start-up.
void InitializeThinkContexts();
// Frees them (shutdown, after every thread that could use them is gone).
void CleanupThinkContexts();

// Thinking searches in a row whose score was below ResignThreshold; the
// engine resigns at the third.  Reset only by a move played after a search
// that was not below it (new does not reset it).
// The threshold is g_Options.ResignThreshold (centipawns from the engine's
// point of view; 0 disables resigning).
extern ULONG g_uResignCount;

// The engine's move in the game position pos (a copy of it).  Plays a book
// move when the book has one; otherwise searches and plays the best move
// found, printing "move ..." (coordinate text with Xboard set, else SAN
// with its check or mate mark).
// Returns the game's outcome after the move, or the outcome at the root
// when the game was already over there (no move is played then).  While
// resignation is counting (ResignThreshold set, the root score below it
// twice so far) no move is played and the outcome is in progress: the main
// loop thinks again on the same position, and that search counts its time
// from the start of the first.  At the third such search the engine
// resigns ("tellics resign", the outcome a win for the other side).
// ThinkingNow is set while it runs and clear afterwards.
GAME_RESULT Think(const POSITION* pos);

// Thinks on the opponent's time in the game position pos (a copy of it):
// plays the move the hash table holds for pos (when it is legal) on the
// pondering context and searches without a time limit until a command
// stops it.  When the opponent played that very move meanwhile, the
// dispatcher has turned the search into a thinking search, and Ponder
// plays the predicted move and the engine's reply into the game and
// returns the outcome after it.  Otherwise nothing is played and the
// outcome is in progress (even when the predicted move would end the
// game).  Does nothing in force mode; the engine's clock, however short,
// does not matter (the time is the opponent's).
// PonderingNow is set while it runs and clear afterwards.  *pfReplied,
// when given, tells whether the engine's reply was played.
GAME_RESULT Ponder(const POSITION* pos, FLAG* pfReplied = nullptr);

// The opponent played the predicted move while the engine pondered (the
// dispatcher, inside the ponder search): the search goes on as the
// engine's thinking search, with the time limits of its move.  It keeps
// its start, so the time spent pondering counts against the move.  The
// engine's own clock, when it keeps one, runs from dReadTime, when the
// move was read (0: now).
void ConvertPonderSearch(double dReadTime);

// Analyses the game position pos (a copy of it) in analyze mode: a search
// without a time limit that prints its thinking (with PostLines) and
// plays nothing, until a command stops it (a move played into the game,
// any command that changes the game or the mode, the end of input) or it
// ends by itself (a forced mate, the depth limit).  A position without
// legal moves or with too little material to mate is not searched.
// Neither ThinkingNow nor PonderingNow is set while it runs.
void Analyze(const POSITION* pos);

// A command that ends the game or the engine's part in it (force, new,
// result, setboard, a position line, quit) has stopped the running search:
// the search plays no move and prints none, since the move would land in
// the engine's game and not in the interface's.  A predicted move the
// opponent played is still entered in the game.  Cleared when the next
// search starts.
void CancelEngineMove();

// Plays ctx->mvRootBest (the position before it is ctx's, at its current
// ply) when the engine is thinking: first the predicted move, when the
// search was a ponder search that the opponent's move converted, then the
// engine's move, printed as "move ...".  With VerbosePosting and
// fSearched the search statistics follow.  Clears ThinkingNow and
// PonderingNow in every case.  Returns whether it played (not after
// CancelEngineMove).  A move the game
// refuses is a panic: the game record and the engine would disagree.
FLAG MakeTheMove(SEARCHER_THREAD_CONTEXT* ctx, FLAG fSearched);
