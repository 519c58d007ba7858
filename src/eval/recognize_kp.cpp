// King and pawns: the pawn race against a bare king, and a lone pawn whose
// king reaches a key square first.
#include <array>

#include "eval/pawn_hash.h"
#include "eval/recognize_internal.h"
#include "eval/terms.h"
#include "position/data.h"

namespace {

// g_KeySquare[c][p], see KeySquare.  Rook pawns have one key square next
// to the promotion corner (b7/g7 for white, b2/g2 for black).  Other pawns
// have theirs two ranks ahead while on their own half of the board (ranks
// 2 to 4 counted from their side) and one rank ahead beyond it.
constexpr std::array<std::array<COOR, 128>, 2> MakeKeySquares() {
  std::array<std::array<COOR, 128>, 2> table{};
  for (ULONG c = BLACK; c <= WHITE; c++) {
    for (COOR p = 0; p < 128; p++) {
      table[c][p] = ILLEGAL_COORD;
      if (!IsOnBoard(p) || RowOf(p) == 0 || RowOf(p) == 7) continue;
      const ULONG f = FileOf(p);
      if (f == 0 || f == 7) {
        table[c][p] = MakeSquare(c == WHITE ? 1 : 6, f == 0 ? 1 : 6);
        continue;
      }
      const ULONG r = c == WHITE ? RankOf(p) : 9 - RankOf(p);  // counted from the pawn's side
      const ULONG k = r <= 4 ? r + 2 : r + 1;
      table[c][p] = MakeSquare(c == WHITE ? 8 - k : k - 1, f);
    }
  }
  return table;
}
constexpr std::array<std::array<COOR, 128>, 2> g_KeySquare = MakeKeySquares();

}  // namespace

COOR KeySquare(ULONG uColor, COOR cPawn) { return g_KeySquare[uColor][cPawn & 0x7F]; }

ULONG RecognizeKP(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  POSITION* pos = &ctx->sPosition;

  // 1. The race of the passers, when this pawn structure's analysis is at
  // hand (no new entry is made here).  The running scores are scratch.
  const UINT64 u64PawnKey = PawnHashKey(pos);
  const PAWN_HASH_ENTRY* pPawns = PawnHashEntry(ctx, u64PawnKey);
  if (pPawns->u64Key == u64PawnKey && (pPawns->u64Passers[BLACK] | pPawns->u64Passers[WHITE]) != 0) {
    pos->iScore[BLACK] = pos->iScore[WHITE] = 0;
    if (EvalUnstoppablePassers(pos, pPawns)) {
      const ULONG uWinner = pos->iScore[WHITE] != 0 ? WHITE : BLACK;
      return LowerBoundFor(pos, uWinner, pos->iMaterialBalance[uWinner] + 200 + pos->iScore[uWinner], piScore);
    }
  }

  // 2. Pawns on both sides: not known.
  if (pos->uPawnCount[WHITE] != 0 && pos->uPawnCount[BLACK] != 0) return RECOGN_NONE;
  const ULONG uStrong = pos->uPawnCount[WHITE] != 0 ? WHITE : BLACK;
  const COOR s = KingSquare(pos, uStrong);
  const COOR w = KingSquare(pos, uStrong ^ 1);

  // 3. A lone pawn wins when its king, no farther from it than the other
  // king, gets to a key square first (the defender on the move gains a
  // step and costs the attacker two).
  if (pos->uPawnCount[uStrong] == 1) {
    const COOR p = pos->cPawns[uStrong][0];
    if (Distance(s, p) <= Distance(w, p)) {
      const COOR k0 = g_KeySquare[uStrong][p];
      COOR rgKeys[3];
      ULONG uKeys = 0;
      if (FileOf(p) == 0 || FileOf(p) == 7) {
        rgKeys[uKeys++] = k0;
      } else {
        rgKeys[uKeys++] = k0 - 1;
        rgKeys[uKeys++] = k0;
        rgKeys[uKeys++] = k0 + 1;
      }
      const bool fWeakToMove = pos->uToMove != uStrong;
      for (ULONG i = 0; i < uKeys; i++) {
        ULONG ds = Distance(s, rgKeys[i]);
        ULONG dw = Distance(w, rgKeys[i]);
        if (fWeakToMove) {
          if (dw != 0) dw -= 1;
          if (ds != 0) ds += 2;
        }
        if (ds < dw) {
          const ULONG uRows = uStrong == WHITE ? RowOf(p) : 7 - RowOf(p);
          return LowerBoundFor(pos, uStrong,
                               1175 + pos->iMaterialBalance[uStrong] - 32 * static_cast<SCORE>(uRows), piScore);
        }
      }
    }
  }

  // 4. A bare king never wins.
  return LowerBoundFor(pos, uStrong, 0, piScore);
}
