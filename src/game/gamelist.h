// The game record.  For now only the game position exists.
#pragma once

#include "chess.h"

// The position of the game, handed to every command handler.  Owned by the
// main thread.
POSITION* GetRootPosition();
