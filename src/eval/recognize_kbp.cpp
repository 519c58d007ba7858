// Bishops with pawns: the rook pawn with the wrong bishop, and a lone
// bishop against pawns.
#include "eval/recognize_internal.h"

#include "position/data.h"

namespace {

// All of uStrong's pawns on a rook file whose promotion square the bishops
// cannot reach, and the other king within one step of that square.
bool WrongBishop(const POSITION* pos, ULONG uStrong) {
  bool fAllOnA = true;
  bool fAllOnH = true;
  for (ULONG i = 0; i < pos->uPawnCount[uStrong]; i++) {
    const ULONG f = FileOf(pos->cPawns[uStrong][i]);
    fAllOnA &= f == 0;
    fAllOnH &= f == 7;
  }
  const ULONG uLight = pos->uWhiteSqBishopCount[uStrong];
  const bool fNoLight = uLight == 0;
  const bool fOnlyLight = uLight == pos->uNonPawnCount[uStrong][BISHOP];
  const COOR w = KingSquare(pos, uStrong ^ 1);
  // a8 and h1 are light, h8 and a1 dark.
  if (uStrong == WHITE) {
    return (fAllOnA && fNoLight && Distance(w, A8) <= 1) || (fAllOnH && fOnlyLight && Distance(w, H8) <= 1);
  }
  return (fAllOnA && fOnlyLight && Distance(w, A1) <= 1) || (fAllOnH && fNoLight && Distance(w, H1) <= 1);
}

}  // namespace

ULONG RecognizeKBP(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;
  const ULONG uStrong = pos->uNonPawnCount[BLACK][BISHOP] != 0 ? BLACK : WHITE;
  const ULONG uWeak = uStrong ^ 1;

  // 1. The other side has pawns (and nothing else).
  if (pos->uPawnCount[uWeak] != 0 || pos->uNonPawnCount[uWeak][0] > 1) {
    if (pos->uPawnCount[uStrong] == 0) {
      // A lone bishop against pawns cannot win, unless the king in a
      // corner is smothered by its own pawns.
      if (pos->uNonPawnCount[uStrong][BISHOP] > 1 || CornerDistance(KingSquare(pos, uWeak)) == 0) {
        return RECOGN_NONE;
      }
      return UpperBoundFor(pos, uStrong, 0, piScore);
    }
    // Bishop and pawns against pawns: the defender on the move, holding
    // the wrong corner, does not lose.
    if (pos->uToMove == uStrong || !WrongBishop(pos, uStrong)) return RECOGN_NONE;
    *piScore = 0;
    return RECOGN_LOWER;
  }

  // 2. Against the bare king the wrong bishop is a draw.
  if (!WrongBishop(pos, uStrong)) return RECOGN_NONE;
  return ExactZero(piScore);
}
