// A copy of the game record that a command can put back once it is done
// with the game: the test-suite runner plays its problems in the game and
// then returns the game the user had.
#pragma once

#include <memory>

#include "chess.h"

struct SAVED_GAME;
struct SAVED_GAME_DELETER {
  void operator()(SAVED_GAME* p) const;
};
typedef std::unique_ptr<SAVED_GAME, SAVED_GAME_DELETER> SAVED_GAME_PTR;

// The game as it stands: its starting position, its moves, the header
// (players, ratings, result, description and site), where the engine's
// player record sits, and the count of failed book probes.
SAVED_GAME_PTR SaveGame();

// Makes the saved game the game again: the starting position with every
// move replayed, the header as it was.  The hash table and the history are
// not part of it.  Prints nothing.
void RestoreGame(const SAVED_GAME& saved);
