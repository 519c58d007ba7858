#include "eval/exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/engine_tables.h"

namespace {

// The attackers a summary stands for, cheapest first: 16 pawn, 8 minor
// piece, 4 rook, 2 queen, 1 king.
struct ATTACKER {
  INT iValue;
  bool fKing;
};

std::vector<ATTACKER> Attackers(ULONG uSummary) {
  std::vector<ATTACKER> list;
  if (uSummary & 16) list.push_back({100, false});
  if (uSummary & 8) list.push_back({300, false});
  if (uSummary & 4) list.push_back({500, false});
  if (uSummary & 2) list.push_back({975, false});
  if (uSummary & 1) list.push_back({0, true});
  return list;
}

// Plays the exchange out with explicit attacker lists: the sides take turns
// capturing with their cheapest attacker, collecting what stood on the
// square; a king takes only an undefended piece and ends the exchange; the
// side left holding the square while it still has a defender collects a
// pawn more.  The verdict is the difference in whole pawns, at least one
// when not even.
int ResolveByHand(PIECE p, ULONG uWhite, ULONG uBlack) {
  if (p < 2) return uWhite > uBlack ? 1 : uWhite < uBlack ? -1 : 0;
  std::vector<ATTACKER> side[2] = {Attackers(uBlack), Attackers(uWhite)};
  size_t next[2] = {0, 0};
  INT collected[2] = {0, 0};
  INT iOnSquare = static_cast<INT>(PieceValue(p));
  ULONG uHolder = PieceColor(p);
  while (next[uHolder ^ 1] < side[uHolder ^ 1].size()) {
    const ULONG uTaker = uHolder ^ 1;
    const ATTACKER a = side[uTaker][next[uTaker]++];
    if (a.fKing) {
      if (next[uHolder] == side[uHolder].size()) collected[uTaker] += iOnSquare;
      break;
    }
    collected[uTaker] += iOnSquare;
    iOnSquare = a.iValue;
    uHolder = uTaker;
  }
  if (next[uHolder] < side[uHolder].size()) collected[uHolder] += 100;
  const INT d = collected[WHITE] - collected[BLACK];
  if (d == 0) return 0;
  const INT r = std::min(std::max((d < 0 ? -d : d) / 100, 1), 127);
  return d < 0 ? -r : r;
}

TEST(ExchangeTable, MatchesAnExchangePlayedOutByHand) {
  EnsureEngineTables();
  for (PIECE p = 0; p < 14; p++) {
    for (ULONG w = 0; w < 32; w++) {
      for (ULONG b = 0; b < 32; b++) {
        ASSERT_EQ(g_Exchange[p][w][b], ResolveByHand(p, w, b)) << "piece " << p << " white " << w << " black " << b;
      }
    }
  }
}

// Swapping the colours of the piece and of the attackers negates the verdict.
TEST(ExchangeTable, ColourSymmetric) {
  EnsureEngineTables();
  for (PIECE p = 2; p < 14; p++) {
    for (ULONG w = 0; w < 32; w++) {
      for (ULONG b = 0; b < 32; b++) ASSERT_EQ(g_Exchange[p ^ 1][b][w], -g_Exchange[p][w][b]) << p << " " << w << " " << b;
    }
  }
}

TEST(ExchangeTable, WorkedCases) {
  EnsureEngineTables();
  struct CASE {
    const char* szWhat;
    PIECE p;
    ULONG uWhite, uBlack;
    int iExpected;
  } cases[] = {
      {"empty square, white pawn against black queen", EMPTY, 16, 2, +1},
      {"empty square, equal control", EMPTY, 8, 8, 0},
      {"white knight, black pawn takes, white pawn retakes", WHITE_KNIGHT, 16, 16, -2},
      {"white knight defended by a pawn, attacked by the king", WHITE_KNIGHT, 16, 1, +1},
      {"white knight undefended, the king takes it", WHITE_KNIGHT, 0, 1, -3},
      {"black knight attacked by a white pawn", BLACK_KNIGHT, 16, 0, +3},
      {"white queen attacked by a black pawn, defended by everything", WHITE_QUEEN, 31, 16, -7},
      {"white pawn, attacked and defended by rooks", WHITE_PAWN, 4, 4, +4},
      {"nothing attacks the piece", BLACK_ROOK, 0, 0, 0},
  };
  for (const CASE& c : cases) EXPECT_EQ(g_Exchange[c.p][c.uWhite][c.uBlack], c.iExpected) << c.szWhat;
}

}  // namespace
