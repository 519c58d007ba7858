// Exchange outcomes: a quick verdict, in whole pawns, on who wins a piece
// standing on a square, from the attacker summaries of the two colours
// (AttackerSummary).  It replaces a static exchange evaluation by one byte
// lookup, and knows nothing of where the attackers stand: pins, blockers
// and the order of x-ray attackers are not considered.
#pragma once

#include <cstdint>

#include "chess.h"
#include "eval/attacks.h"

// [piece code on the square, 0 when empty][WHITE summary][BLACK summary]:
// positive when WHITE comes out ahead, negative when BLACK does, 0 when
// even, magnitude at most 127.  On an empty square (codes 0 and 1) only
// control is compared: +1 when the white summary is larger, -1 when the
// black one is, else 0.  Constant after start-up.
extern int8_t g_Exchange[14][32][32];

// Fills g_Exchange (start-up).
void InitializeExchangeTable();

// The outcome for whatever stands on the on-board square c, from the
// position's current attack words.
inline INT ExchangeOutcome(const POSITION* pos, COOR c) {
  return g_Exchange[pos->rgSquare[c].pPiece][AttackerSummary(pos, WHITE, c)]
                   [AttackerSummary(pos, BLACK, c)];
}
