/*
 * Checks that the data a position stores twice still agrees: signatures, material totals, counts,
 * piece lists and the board itself. FindFault compares them in a fixed order and returns text for
 * the first mismatch, and VerifyPosition turns that into a flag or a panic. The lists are walked
 * first to build totals, which are compared with the stored ones and then reduced by what stands
 * on the board. Nothing in the position is changed.
 */
#include "position/verify.h"

#include "base/panic.h"
#include "position/board.h"
#include "position/castle.h"
#include "position/sig.h"

namespace {

// An en-passant square names the square a pawn of the side not to move has
// just passed with a double push, beside a pawn of the side to move that
// could take it: on the rank the side to move captures onto, empty, the
// pushed pawn just beyond it and the square it came from empty.  0 and
// ILLEGAL_COORD both mean none.
bool IsEnPassantSquareSound(const POSITION* pos) {
  const COOR cEp = pos->cEpSquare;
  if (cEp == 0 || cEp == ILLEGAL_COORD) return true;
  if (!IsOnBoard(cEp)) return false;
  const ULONG uMover = pos->uToMove & 1;
  // With white to move and e6 (0x24) as the square, the black pawn must stand on e5 (0x34) and e7
  // (0x14) must be empty. The rank test comes first, so both neighbours in the file are on the
  // board when read.
  if (RankOf(cEp) != (uMover == WHITE ? 6u : 3u) || pos->rgSquare[cEp].pPiece != EMPTY) return false;
  const COOR cPushed = EnPassantVictim(cEp, uMover);
  if (pos->rgSquare[cPushed].pPiece != MakePiece(PAWN, FlipColor(uMover))) return false;
  if (pos->rgSquare[cEp + PawnForward(uMover)].pPiece != EMPTY) return false;
  const PIECE pCapturer = MakePiece(PAWN, uMover);
  // For a pushed pawn on the a or h file one neighbour is off the board and must not be read.
  return (IsOnBoard(cPushed - 1) && pos->rgSquare[cPushed - 1].pPiece == pCapturer) ||
         (IsOnBoard(cPushed + 1) && pos->rgSquare[cPushed + 1].pPiece == pCapturer);
}

// The checks in their order; the first failing one names the fault.
const char* FindFault(const POSITION* pos) {
  UINT64 u64Sig, u64PawnSig;
  ComputeSigs(pos, &u64Sig, &u64PawnSig);
  if (pos->u64NonPawnSig != u64Sig) return "Main signature mismatch";
  if (pos->u64PawnSig != u64PawnSig) return "Pawn signature mismatch";
  if (!IsEnPassantSquareSound(pos)) return "Invalid enpassant square";
  const INT iWhite = static_cast<INT>(pos->uNonPawnMaterial[WHITE] + pos->uPawnMaterial[WHITE]);
  const INT iBlack = static_cast<INT>(pos->uNonPawnMaterial[BLACK] + pos->uPawnMaterial[BLACK]);
  if (pos->iMaterialBalance[WHITE] + pos->iMaterialBalance[BLACK] != 0 ||
      pos->iMaterialBalance[WHITE] != iWhite - iBlack) {
    return "Material balance for white != -Material balance for black";
  }

  // Material and counts found by walking the lists, per colour.
  INT rgPawnMaterial[2] = {0, 0};
  ULONG rgPawns[2] = {0, 0};
  INT rgPieceMaterial[2] = {0, 0};
  ULONG rgPieces[2][8] = {};
  ULONG rgLightBishops[2] = {0, 0};
  for (ULONG c = BLACK; c <= WHITE; c++) {
    if (pos->fCastled[c] == 1 && (pos->bvCastleInfo & CastleRightsOf(c))) {
      return c == WHITE ? "White castled already and can still castle"
                        : "Black castled already and can still castle";
    }
    // The fixed limit stops a damaged count from running the loop on; a count above 8 then fails
    // the comparison with rgPawns below.
    for (ULONG i = 0; i < pos->uPawnCount[c] && i < 8; i++) {
      const COOR s = pos->cPawns[c][i];
      // Not reported here: the entry stays out of rgPawns, so the count comparison below fails
      // instead.
      if (!IsOnBoard(s)) continue;
      if (pos->rgSquare[s].pPiece != MakePiece(PAWN, c)) return "Pawn list points to non-pawn square on board";
      if (pos->rgSquare[s].uIndex != i) return "Square pointed to by pawn list doesn't point back";
      rgPawns[c]++;
      rgPawnMaterial[c] += VALUE_PAWN;
    }
    // Index 0 of uNonPawnCount holds the total of all types, the king included; the other indexes
    // used here are piece types.
    for (ULONG i = 0; i < pos->uNonPawnCount[c][0] && i < 16; i++) {
      const COOR s = pos->cNonPawns[c][i];
      if (!IsOnBoard(s)) return "Piece list points to non-piece square on board";
      if (pos->rgSquare[s].uIndex != i) return "Square pointed to by the non-piece list doesn't point back";
      const PIECE p = pos->rgSquare[s].pPiece;
      if (i == 0 && !IsKing(p)) return "Non-king piece in 0th position of list";
      // This range keeps the rgPieces index valid. A pawn gets past it, but the total below adds
      // only knight to king and so comes out short.
      if (PieceType(p) < PAWN || PieceType(p) > KING || PieceColor(p) != c) {
        return "Invalid piece sitting in non-pawn list entry";
      }
      rgPieces[c][PieceType(p)]++;
      rgPieceMaterial[c] += static_cast<INT>(PieceValue(p));
      if (IsBishop(p)) rgLightBishops[c] += g_IsWhiteSquare[s];
    }
  }
  for (ULONG c = BLACK; c <= WHITE; c++) {
    if (pos->uPawnMaterial[c] != static_cast<ULONG>(rgPawnMaterial[c]) || pos->uPawnCount[c] != rgPawns[c] ||
        pos->uPawnMaterial[c] != VALUE_PAWN * pos->uPawnCount[c]) {
      return "Counted pawn material != expected material sum";
    }
    ULONG uSum = 0;
    for (PIECE t = KNIGHT; t <= KING; t++) {
      if (pos->uNonPawnCount[c][t] != rgPieces[c][t]) return "Counted piece material != expected material sum";
      uSum += rgPieces[c][t];
    }
    if (pos->uNonPawnMaterial[c] != static_cast<ULONG>(rgPieceMaterial[c])) {
      return "Counted piece material != expected material sum";
    }
    if (uSum != pos->uNonPawnCount[c][0]) return "Total army material != expected material sum";
    if (pos->uWhiteSqBishopCount[c] > pos->uNonPawnCount[c][BISHOP]) {
      return "More white square bishops than total bishop count";
    }
    if (pos->uWhiteSqBishopCount[c] != rgLightBishops[c]) {
      return "Counted white square bishops != white square bishop count";
    }
  }
  for (COOR cRow = 0; cRow < 128; cRow += 16) {
    for (COOR s = cRow; s < cRow + 8; s++) {
      const PIECE p = pos->rgSquare[s].pPiece;
      if (p == EMPTY) continue;
      // Tested before the colour taken from p is used as an array index.
      if (p > 0xF) return "Strange bits flipped in board square";
      const ULONG c = PieceColor(p);
      if (IsPawn(p)) {
        // Catches a slot number outside the list. A stray pawn that repeats a valid slot number
        // passes here and is left to the final sum.
        if (pos->rgSquare[s].uIndex >= pos->uPawnCount[c]) {
          return "More pawns on board than accounted for in pawn material";
        }
        rgPawnMaterial[c] -= VALUE_PAWN;
      } else {
        if (pos->rgSquare[s].uIndex >= pos->uNonPawnCount[c][0]) {
          return "More pieces on board than accounted for in piece material";
        }
        rgPieceMaterial[c] -= static_cast<INT>(PieceValue(p));
      }
    }
  }
  // The list walk matched every entry to its own square, since uIndex had to equal the slot.
  // Subtracting the board therefore gives zero when nothing is unlisted; one extra pawn leaves
  // -VALUE_PAWN.
  if (rgPawnMaterial[BLACK] + rgPawnMaterial[WHITE] + rgPieceMaterial[BLACK] + rgPieceMaterial[WHITE] != 0) {
    return "Extra pieces on board that are not accounted for";
  }
  return nullptr;
}

}  // namespace

// pszFailure may be null; otherwise it receives the fault text, or null for a sound position, even
// when a panic follows. The text is a string literal, so the caller must not free it.
FLAG VerifyPosition(const POSITION* pos, FLAG fQuiet, const char** pszFailure) {
  const char* szFault = FindFault(pos);
  if (pszFailure) *pszFailure = szFault;
  if (szFault == nullptr) return TRUE;
  if (fQuiet) return FALSE;
  PanicAt(SITE_POSITION_CHECK, pos, szFault, 0, 0);
}
