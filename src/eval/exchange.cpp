#include "eval/exchange.h"

#include <bit>

int8_t g_Exchange[14][32][32];

namespace {

// What the piece now standing on the square is worth after a capture by
// the attacker of summary bit a.
constexpr INT CapturerValue(ULONG a) {
  return a == 16 ? VALUE_PAWN : a == 8 ? VALUE_KNIGHT : a == 4 ? VALUE_ROOK : VALUE_QUEEN;
}

// The captures alternate, each side always taking with its cheapest
// attacker (the highest summary bit), until the side to capture has no
// attacker left.  A king captures only when the square is no longer
// defended.  The side left holding the square while it still has a
// defender is credited a pawn.
int8_t Outcome(PIECE p, ULONG uWhiteSummary, ULONG uBlackSummary) {
  ULONG rgMask[2];
  rgMask[BLACK] = uBlackSummary;
  rgMask[WHITE] = uWhiteSummary;
  INT rgGain[2] = {0, 0};
  INT iCurrent = static_cast<INT>(PieceValue(p));
  ULONG s = PieceColor(p);  // the colour whose piece stands on the square
  for (;;) {
    const ULONG t = s ^ 1;
    if (rgMask[t] == 0) break;
    const ULONG a = std::bit_floor(rgMask[t]);
    const INT iBefore = rgGain[t];
    rgGain[t] += iCurrent;
    if (a == 1) {
      if (rgMask[s] != 0) rgGain[t] = iBefore;
      break;
    }
    iCurrent = CapturerValue(a);
    rgMask[t] &= ~a;
    s = t;
  }
  if (rgMask[s] != 0) rgGain[s] += VALUE_PAWN;

  const INT iDifference = rgGain[WHITE] - rgGain[BLACK];
  if (iDifference == 0) return 0;
  INT r = (iDifference < 0 ? -iDifference : iDifference) / 100;
  if (r == 0) r = 1;
  if (r > 127) r = 127;
  return static_cast<int8_t>(iDifference < 0 ? -r : r);
}

}  // namespace

void InitializeExchangeTable() {
  for (ULONG w = 0; w < 32; w++) {
    for (ULONG b = 0; b < 32; b++) {
      const int8_t iControl = w > b ? 1 : w < b ? -1 : 0;
      g_Exchange[EMPTY][w][b] = iControl;
      g_Exchange[1][w][b] = iControl;
      for (PIECE p = BLACK_PAWN; p <= WHITE_KING; p++) g_Exchange[p][w][b] = Outcome(p, w, b);
    }
  }
}
