#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "movegen/generate.h"
#include "movegen/see.h"
#include "position/move.h"
#include "support/positions.h"

namespace {

// ---------------------------------------------------------------------------
// A brute-force exchange resolver on its own board and geometry: each side
// in turn captures on the square with its cheapest usable piece or stops;
// the king only captures when the other side has no attacker left; a pawn
// capturing on the last rank becomes a queen.  Among equally cheap pieces
// every choice is tried, so the result is a set of values.  Exchanges in
// which a pinned piece would take part are reported and left out: the
// evaluator's pin estimate is checked by hand below.

constexpr int kValue[7] = {0, 100, 300, 300, 500, 975, 32767};

int FileOfSq(COOR c) { return static_cast<int>(c & 15); }
int RowOfSq(COOR c) { return static_cast<int>(c >> 4); }

bool PathClear(const PIECE* b, COOR cFrom, COOR cTo) {
  const int df = FileOfSq(cTo) - FileOfSq(cFrom), dr = RowOfSq(cTo) - RowOfSq(cFrom);
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  int f = FileOfSq(cFrom) + sf, r = RowOfSq(cFrom) + sr;
  while (f != FileOfSq(cTo) || r != RowOfSq(cTo)) {
    if (b[r * 16 + f] != EMPTY) return false;
    f += sf;
    r += sr;
  }
  return true;
}

bool Attacks(const PIECE* b, COOR cFrom, COOR cTo) {
  const PIECE p = b[cFrom];
  const int df = FileOfSq(cTo) - FileOfSq(cFrom), dr = RowOfSq(cTo) - RowOfSq(cFrom);
  const int adf = abs(df), adr = abs(dr);
  if (adf == 0 && adr == 0) return false;
  switch (PieceType(p)) {
    case PAWN: return adf == 1 && dr == (PieceColor(p) == WHITE ? -1 : 1);
    case KNIGHT: return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case KING: return adf <= 1 && adr <= 1;
    case BISHOP: return adf == adr && PathClear(b, cFrom, cTo);
    case ROOK: return (adf == 0 || adr == 0) && PathClear(b, cFrom, cTo);
    case QUEEN: return (adf == adr || adf == 0 || adr == 0) && PathClear(b, cFrom, cTo);
    default: return false;
  }
}

struct EXCHANGE {
  const POSITION* pOriginal;
  COOR cTo;
  bool fPinsInvolved = false;
};

std::vector<COOR> AttackersOf(const PIECE* b, COOR cTo, ULONG uSide) {
  std::vector<COOR> v;
  for (COOR c = 0; c < 128; c++) {
    if ((c & 0x88) == 0 && b[c] != EMPTY && PieceColor(b[c]) == uSide && Attacks(b, c, cTo)) v.push_back(c);
  }
  return v;
}

// Pinned as the exchange evaluator judges it: on the board before the
// move, the first piece beyond it as seen from its king is an enemy slider
// on that line, unless that slider stood on the latest origin.
bool LooksPinned(const POSITION* pos, COOR c, ULONG uSide, COOR cLatestOrigin) {
  const COOR cKing = pos->cNonPawns[uSide][0];
  const int df = FileOfSq(c) - FileOfSq(cKing), dr = RowOfSq(c) - RowOfSq(cKing);
  if (!(df == 0 || dr == 0 || abs(df) == abs(dr))) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int f = FileOfSq(c) + sf, r = RowOfSq(c) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
    const COOR x = static_cast<COOR>(r * 16 + f);
    const PIECE q = pos->rgSquare[x].pPiece;
    if (q == EMPTY) continue;
    if (PieceColor(q) == uSide || x == cLatestOrigin) return false;
    const bool fDiagonal = sf != 0 && sr != 0;
    return PieceType(q) == QUEEN || PieceType(q) == (fDiagonal ? BISHOP : ROOK);
  }
  return false;
}

// The values side uSide can reach by capturing (or stopping) against a
// piece worth iOnSquare on the square.
std::set<int> Resolve(EXCHANGE& x, const std::vector<PIECE>& board, ULONG uSide, int iOnSquare, COOR cLatestOrigin) {
  const std::vector<COOR> attackers = AttackersOf(board.data(), x.cTo, uSide);
  std::vector<COOR> usable;
  for (COOR c : attackers) {
    if (IsKing(board[c])) {
      if (AttackersOf(board.data(), x.cTo, uSide ^ 1).empty()) usable.push_back(c);
    } else if (LooksPinned(x.pOriginal, c, uSide, cLatestOrigin)) {
      x.fPinsInvolved = true;
    } else {
      usable.push_back(c);
    }
  }
  if (usable.empty()) return {0};
  int iCheapest = 1 << 30;
  for (COOR c : usable) iCheapest = std::min(iCheapest, kValue[PieceType(board[c])]);
  std::set<int> results;
  const bool fLastRank = RowOfSq(x.cTo) == 0 || RowOfSq(x.cTo) == 7;
  for (COOR c : usable) {
    if (kValue[PieceType(board[c])] != iCheapest) continue;
    const int iBonus = IsPawn(board[c]) && fLastRank ? 975 : 0;
    std::vector<PIECE> next = board;
    next[x.cTo] = next[c];
    next[c] = EMPTY;
    for (int r : Resolve(x, next, uSide ^ 1, kValue[PieceType(board[c])] + iBonus, c)) {
      results.insert(std::max(0, iOnSquare + iBonus - r));
    }
  }
  return results;
}

std::set<int> BruteForceSee(const POSITION& pos, MOVE mv, bool* pfPins) {
  EXCHANGE x;
  x.pOriginal = &pos;
  x.cTo = mv.cTo();
  std::vector<PIECE> board(128, EMPTY);
  for (COOR c = 0; c < 128; c++) board[c] = pos.rgSquare[c].pPiece;
  board[mv.cTo()] = board[mv.cFrom()];
  board[mv.cFrom()] = EMPTY;
  const int iPromoted = mv.pPromoted() ? kValue[PieceType(mv.pPromoted())] : 0;
  const int iGain = kValue[PieceType(mv.pCaptured())] + iPromoted;
  std::set<int> results;
  for (int r : Resolve(x, board, PieceColor(mv.pMoved()) ^ 1, kValue[PieceType(mv.pMoved())] + iPromoted, mv.cFrom())) {
    results.insert(iGain - r);
  }
  *pfPins = x.fPinsInvolved;
  return results;
}

TEST(StaticExchange, AgreesWithBruteForceOnSuiteMoves) {
  ULONG uCompared = 0, uSkipped = 0;
  for (const std::string& sFen : SuiteFens()) {
    POSITION pos = PositionFromFen(sFen);
    auto ctx = ContextFor(pos);
    for (MOVE mv : LegalMoves(ctx.get())) {
      if (mv.IsCastle() || mv.IsEnPassant()) continue;
      bool fPins = false;
      const std::set<int> expected = BruteForceSee(pos, mv, &fPins);
      if (fPins) {
        uSkipped++;
        continue;
      }
      uCompared++;
      const int iSee = SEE(&pos, mv);
      EXPECT_TRUE(expected.count(iSee)) << sFen << " " << MoveToCoordinate(mv).sz << ": SEE " << iSee
                                        << ", brute force " << *expected.begin()
                                        << (expected.size() > 1 ? " (or others)" : "");
    }
  }
  EXPECT_GT(uCompared, 10000u);
  EXPECT_LT(uSkipped, uCompared);
}

struct SEE_CASE {
  const char* szFen;
  const char* szMove;
  int iExpected;
  const char* szWhy;
};

TEST(StaticExchange, KnownExchanges) {
  const SEE_CASE cases[] = {
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300, "pawn takes an undefended knight"},
      {"4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", 100 - 975, "queen takes a pawn defended by a pawn"},
      {"3qk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 500, "the queen does not recapture against the x-ray rook"},
      {"8/8/3k4/3p4/8/5N2/3R4/4K3 w - - 0 1", "f3d5", 100, "the king may not recapture on a defended square"},
      {"8/8/3k4/3p4/8/5N2/8/4K3 w - - 0 1", "f3d5", 100 - 300, "an undefended king recaptures"},
      {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, "pawn trade"},
      {"4k3/8/8/8/8/3p4/8/2Q1K3 w - - 0 1", "c1c2", -975, "quiet queen move to a square a pawn attacks"},
      {"4k3/8/2b5/3p4/8/8/6B1/4K3 w - - 0 1", "g2d5", 100 - 300, "bishop takes a pawn a bishop guards"},
      {"4k3/8/2b5/3p4/B7/8/6B1/4K3 w - - 0 1", "g2d5", 100, "the guarding bishop is pinned to its king"},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8Q", 500 + 975, "capture and promote, unanswered"},
      {"2n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7c8Q", 300 + 975, "promotion by capture"},
      {"2N1k3/1P6/8/8/8/8/8/2r1K3 b - - 0 1", "c1c8", 300 - 500 - 975,
       "a pawn recapturing on the last rank gains the piece plus a queen"},
      {"1n2k3/1P6/8/8/8/8/8/4K3 b - - 0 1", "b8d7", 0, "quiet move to a safe square"},
  };
  for (const SEE_CASE& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    const MOVE mv = ParseCoordinateMove(c.szMove, &pos);
    ASSERT_FALSE(mv.IsNull()) << c.szMove << " in " << c.szFen;
    EXPECT_EQ(SEE(&pos, mv), c.iExpected) << c.szWhy << ": " << c.szFen << " " << c.szMove;
  }
}

}  // namespace
