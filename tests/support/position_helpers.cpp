/*
 * Builds test positions and checks a record against itself. DescribeInconsistency counts the
 * pieces on the board, then compares the counts and sums kept in the record with what it found;
 * CheckList goes the other way, from each list slot to its square. Together they establish a
 * one-to-one match between lists and board. The order matters: piece codes and list counts are
 * range-checked before they serve as array indices or loop bounds, and the first mismatch ends the
 * check.
 */
#include "position_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine_tables.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/sig.h"

POSITION PositionFromFen(const std::string& sFen) {
  EnsureEngineTables();
  POSITION pos{};
  // A function that returns a value cannot use ASSERT_EQ, so the failure is only recorded and the
  // caller gets pos regardless.
  EXPECT_EQ(FenToPosition(&pos, sFen.c_str()), TRUE) << sFen;
  return pos;
}

bool SamePosition(const POSITION& a, const POSITION& b) {
  static_assert(sizeof(POSITION) % 8 == 0);
  // List slots past the counts are compared as well, so records with different leftovers there are
  // not equal.
  return memcmp(&a, &b, sizeof(POSITION)) == 0;
}

namespace {

std::string CheckList(const POSITION& pos, ULONG c, bool fPawns) {
  const ULONG uCount = fPawns ? pos.uPawnCount[c] : pos.uNonPawnCount[c][0];
  const ULONG uCapacity = fPawns ? 8 : 16;
  // Checked first so that the loop cannot run past the array.
  if (uCount > uCapacity) return "list count beyond capacity";
  for (ULONG i = 0; i < uCount; i++) {
    const COOR s = fPawns ? pos.cPawns[c][i] : pos.cNonPawns[c][i];
    if (!IsOnBoard(s)) return "list slot off the board";
    const PIECE p = pos.rgSquare[s].pPiece;
    if (p == EMPTY || PieceColor(p) != c || IsPawn(p) != fPawns) return "list slot names wrong piece";
    // Also catches a square listed twice, since its index can match only one of the slots.
    if (pos.rgSquare[s].uIndex != i) return "square does not point back to its slot";
  }
  return "";
}

}  // namespace

std::string DescribeInconsistency(const POSITION& pos, bool fAllowNoKing) {
  ULONG uPawns[2] = {0, 0};
  ULONG uTypes[2][8] = {};
  ULONG uMaterial[2] = {0, 0};
  ULONG uLightBishops[2] = {0, 0};
  // Covers the off-board indices too, so a piece left there is found.
  for (COOR s = 0; s < 128; s++) {
    const PIECE p = pos.rgSquare[s].pPiece;
    if (p == EMPTY) continue;
    if (!IsOnBoard(s)) return "piece on an off-board index";
    if (p < 2 || p > 13) return "bad piece code";
    const ULONG c = PieceColor(p);
    uMaterial[c] += PieceValue(p);
    if (IsPawn(p)) {
      uPawns[c]++;
      if (pos.rgSquare[s].uIndex >= pos.uPawnCount[c]) return "pawn outside its list";
    } else {
      uTypes[c][PieceType(p)]++;
      if (IsBishop(p)) uLightBishops[c] += g_IsWhiteSquare[s];
      if (pos.rgSquare[s].uIndex >= pos.uNonPawnCount[c][0]) return "piece outside its list";
    }
  }
  for (ULONG c : {BLACK, WHITE}) {
    for (bool fPawns : {true, false}) {
      std::string sList = CheckList(pos, c, fPawns);
      if (!sList.empty()) return sList;
    }
    if (uTypes[c][KING] > 1) return "two kings";
    // Slot 0 is a valid square by now: the king's index lies below the list count, and CheckList
    // has been through the list.
    if (uTypes[c][KING] == 1 && !IsKing(pos.rgSquare[pos.cNonPawns[c][0]].pPiece)) {
      return "king not in slot 0";
    }
    if (uTypes[c][KING] == 0 && !fAllowNoKing) return "missing king";
    if (pos.uPawnCount[c] != uPawns[c] || pos.uPawnMaterial[c] != 100 * uPawns[c]) {
      return "pawn count or material";
    }
    ULONG uPieces = 0;
    ULONG uPieceMaterial = 0;
    for (PIECE t = KNIGHT; t <= KING; t++) {
      if (pos.uNonPawnCount[c][t] != uTypes[c][t]) return "count of a piece type";
      uPieces += uTypes[c][t];
      // The loop runs to KING, so the king's table value is part of the piece material.
      uPieceMaterial += uTypes[c][t] * g_PieceData[t].uValue;
    }
    if (pos.uNonPawnCount[c][0] != uPieces) return "piece count";
    if (pos.uNonPawnCount[c][1] != 0 || pos.uNonPawnCount[c][7] != 0) return "unused counts";
    if (pos.uNonPawnMaterial[c] != uPieceMaterial) return "piece material";
    if (pos.uWhiteSqBishopCount[c] != uLightBishops[c]) return "light-square bishops";
  }
  // Cast before subtracting, as an unsigned difference would wrap: 500 against 300 gives 200 for
  // white and -200 for black.
  const INT iWhite = static_cast<INT>(uMaterial[WHITE]) - static_cast<INT>(uMaterial[BLACK]);
  if (pos.iMaterialBalance[WHITE] != iWhite || pos.iMaterialBalance[BLACK] != -iWhite) {
    return "material balance";
  }
  auto Holds = [&](COOR s, PIECE p) { return pos.rgSquare[s].pPiece == p; };
  const BITV bv = pos.bvCastleInfo;
  if (bv > 15) return "castling bits";
  // A right needs king and rook on their home squares, but pieces at home need not have the right.
  if ((bv & 1) && !(Holds(E1, WHITE_KING) && Holds(H1, WHITE_ROOK))) return "right K";
  if ((bv & 2) && !(Holds(E1, WHITE_KING) && Holds(A1, WHITE_ROOK))) return "right Q";
  if ((bv & 4) && !(Holds(E8, BLACK_KING) && Holds(H8, BLACK_ROOK))) return "right k";
  if ((bv & 8) && !(Holds(E8, BLACK_KING) && Holds(A8, BLACK_ROOK))) return "right q";
  if (pos.cEpSquare != ILLEGAL_COORD &&
      !(IsOnBoard(pos.cEpSquare) && (RankOf(pos.cEpSquare) == 3 || RankOf(pos.cEpSquare) == 6))) {
    return "en-passant square";
  }
  if (pos.uToMove > 1) return "side to move";
  // Both signatures are computed from scratch, so a stored one that missed an update shows here.
  if (pos.u64NonPawnSig != ComputeSig(&pos)) return "non-pawn signature";
  if (pos.u64PawnSig != ComputePawnSig(&pos)) return "pawn signature";
  return "";
}
