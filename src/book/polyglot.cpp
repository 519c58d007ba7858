#include "book/polyglot.h"

#include "book/polyglot_keys.h"

namespace {

// Polyglot squares count a1 = 0 .. h8 = 63.
constexpr ULONG PolyglotSquare(COOR c) { return 8 * (RankOf(c) - 1) + FileOf(c); }
constexpr COOR SquareFromPolyglot(ULONG uRank0, ULONG uFile) { return MakeSquare(7 - uRank0, uFile); }

// The en-passant square counts only when a pawn of the side to move stands
// beside the pawn that has just made its double step.
bool EnPassantCounts(const POSITION* pos) {
  const COOR cEp = pos->cEpSquare;
  if (!IsOnBoard(cEp)) return false;
  const ULONG uSide = pos->uToMove;
  const COOR cBeside = cEp - PawnForward(uSide);  // the square of the pawn that may be taken
  const PIECE pOwnPawn = MakePiece(PAWN, uSide);
  for (const int iStep : {-1, 1}) {
    const COOR c = cBeside + iStep;
    if (IsOnBoard(c) && pos->rgSquare[c].pPiece == pOwnPawn) return true;
  }
  return false;
}

template <typename T>
T GetBigEndian(const uint8_t* p) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); i++) value = static_cast<T>((value << 8) | p[i]);
  return value;
}

template <typename T>
void PutBigEndian(uint8_t* p, T value) {
  for (size_t i = 0; i < sizeof(T); i++) p[sizeof(T) - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

POLYGLOT_ENTRY PolyglotEntryFromBytes(const uint8_t* p) {
  return POLYGLOT_ENTRY{GetBigEndian<UINT64>(p), GetBigEndian<uint16_t>(p + 8), GetBigEndian<uint16_t>(p + 10),
                        GetBigEndian<ULONG>(p + 12)};
}

POLYGLOT_ENTRY_BYTES PolyglotEntryToBytes(const POLYGLOT_ENTRY& entry) {
  POLYGLOT_ENTRY_BYTES bytes{};
  PutBigEndian<UINT64>(&bytes[0], entry.u64Key);
  PutBigEndian<uint16_t>(&bytes[8], entry.uMove);
  PutBigEndian<uint16_t>(&bytes[10], entry.uWeight);
  PutBigEndian<ULONG>(&bytes[12], entry.uLearn);
  return bytes;
}

UINT64 PolyglotKey(const POSITION* pos) {
  UINT64 u64Key = 0;
  for (COOR c = 0; c < 128; c++) {
    if (!IsOnBoard(c)) continue;
    const PIECE p = pos->rgSquare[c].pPiece;
    // Piece codes run black pawn = 2 .. white king = 13; the table's piece
    // kinds run black pawn = 0 .. white king = 11.
    if (p != EMPTY) u64Key ^= g_PolyglotRandom[64 * (p - 2) + PolyglotSquare(c)];
  }
  static constexpr BITV rgRight[4] = {CASTLE_WHITE_SHORT, CASTLE_WHITE_LONG, CASTLE_BLACK_SHORT, CASTLE_BLACK_LONG};
  for (size_t i = 0; i < 4; i++) {
    if (pos->bvCastleInfo & rgRight[i]) u64Key ^= g_PolyglotRandom[POLYGLOT_CASTLE_KEYS + i];
  }
  if (EnPassantCounts(pos)) u64Key ^= g_PolyglotRandom[POLYGLOT_EN_PASSANT_KEYS + FileOf(pos->cEpSquare)];
  if (pos->uToMove == WHITE) u64Key ^= g_PolyglotRandom[POLYGLOT_TURN_KEY];
  return u64Key;
}

MOVE PolyglotMoveToMove(const SEARCHER_THREAD_CONTEXT* ctx, uint16_t uMove) {
  const COOR cTo = SquareFromPolyglot((uMove >> 3) & 7, uMove & 7);
  const COOR cFrom = SquareFromPolyglot((uMove >> 9) & 7, (uMove >> 6) & 7);
  const ULONG uPromotion = (uMove >> 12) & 7;
  if (uPromotion > 4 || (uMove & 0x8000) != 0) return MOVE{0};
  // The promotion field counts knight = 1 .. queen = 4; piece types count
  // knight = 2 .. queen = 5.
  const ULONG uPromotedType = uPromotion == 0 ? 0 : uPromotion + 1;
  const MOVE_STACK* ms = &ctx->sMoveStack;
  for (ULONG i = ms->uBegin[ctx->uPly]; i < ms->uEnd[ctx->uPly]; i++) {
    const MOVE mv = ms->mvf[i].mv;
    if (mv.cFrom() != cFrom) continue;
    COOR cWritten = mv.cTo();
    // Castling is written as the king's step onto its own rook's corner.
    if (mv.IsCastle()) cWritten = MakeSquare(RowOf(cWritten), FileOf(cWritten) > FileOf(cFrom) ? 7 : 0);
    if (cWritten != cTo) continue;
    if ((mv.IsPromotion() ? PieceType(mv.pPromoted()) : 0) != uPromotedType) continue;
    return mv;
  }
  return MOVE{0};
}

uint16_t MoveToPolyglotMove(MOVE mv) {
  const COOR cFrom = mv.cFrom();
  COOR cTo = mv.cTo();
  if (mv.IsCastle()) cTo = MakeSquare(RowOf(cTo), FileOf(cTo) > FileOf(cFrom) ? 7 : 0);
  const ULONG uPromotion = mv.IsPromotion() ? PieceType(mv.pPromoted()) - 1 : 0;
  return static_cast<uint16_t>(FileOf(cTo) | ((RankOf(cTo) - 1) << 3) | (FileOf(cFrom) << 6) |
                               ((RankOf(cFrom) - 1) << 9) | (uPromotion << 12));
}
