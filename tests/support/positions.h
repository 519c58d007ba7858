// Small helpers for tests that set up positions and play moves.
#pragma once

#include <string>
#include <vector>

#include "chess.h"
#include "context.h"
#include "support/position_helpers.h"

// A zeroed, fully initialised searcher context holding pos.
SEARCHER_CONTEXT_PTR ContextFor(const POSITION& pos);

// The legal moves of ctx's position at its current ply (evasions when in
// check), found by generating and making each move.
std::vector<MOVE> LegalMoves(SEARCHER_THREAD_CONTEXT* ctx);

// The move of the legal moves whose coordinate text is szMove ("e2e4",
// "e7e8q", the promotion letter in either case); fails the test when there
// is none.
MOVE FindLegalMove(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sMove);

// The FENs of the suite files in tests/data (perft.epd, wac.epd).
std::vector<std::string> SuiteFens();

// The colour mirror: the board turned upside down with the colours of the
// pieces, the side to move, the castling rights and the en-passant square
// exchanged.  Built on the record itself, so every piece keeps its list
// slot: the mirrored position lists its pieces in the same order.
POSITION MirrorPosition(const POSITION& pos);
// The move of pos played in MirrorPosition(pos).
MOVE MirrorMove(MOVE mv);
