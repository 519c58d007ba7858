// Bishops alone, and bishops with knights.
#include "eval/recognize_internal.h"

#include "position/data.h"

namespace {
constexpr COOR g_cCorners[4] = {A1, H8, A8, H1};  // dark pair, then light pair
}  // namespace

ULONG RecognizeKB(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;

  // 1. A bishop each: a draw unless a king in a corner can be mated.
  if (pos->uNonPawnCount[WHITE][0] == 2 && pos->uNonPawnCount[BLACK][0] == 2) return OneMinorEach(pos, piScore);

  // 2. Bishops on both sides, not one each: not known.
  if (pos->uNonPawnCount[WHITE][0] > 1 && pos->uNonPawnCount[BLACK][0] > 1) return RECOGN_NONE;
  const ULONG uStrong = pos->uNonPawnCount[WHITE][0] > 1 ? WHITE : BLACK;
  const COOR w = KingSquare(pos, uStrong ^ 1);
  const COOR s = KingSquare(pos, uStrong);

  // 3. Bishops that all run on one colour cannot mate.
  const ULONG uBishops = pos->uNonPawnCount[uStrong][BISHOP];
  const ULONG uLight = pos->uWhiteSqBishopCount[uStrong];
  if (uBishops == 1 || uLight == 0 || uLight == uBishops) return ExactZero(piScore);

  // 4. The bishop pair mates, unless the bare king can take a bishop or,
  // on the move at the edge, slip out past the other king.
  ULONG uNextToKing = 0;
  for (ULONG i = 1; i < pos->uNonPawnCount[uStrong][0]; i++) {
    if (Distance(pos->cNonPawns[uStrong][i], w) == 1) uNextToKing++;
  }
  if (uNextToKing > 1) return RECOGN_NONE;
  if (pos->uToMove != uStrong) {
    if (uNextToKing == 1) return RECOGN_NONE;
    if (Distance(w, s) == 2 && OnEdge(w)) return RECOGN_NONE;
  }

  // 5. Closer to mate with the bare king near a corner and the kings close.
  const SCORE iScore = 975 + pos->iMaterialBalance[uStrong] - 32 * static_cast<SCORE>(CornerDistance(w)) -
                       16 * static_cast<SCORE>(Distance(w, s));
  return LowerBoundFor(pos, uStrong, iScore, piScore);
}

ULONG RecognizeKBN(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;

  // 1. Knight against bishop: a draw while neither king is on an edge.
  if (pos->uNonPawnCount[WHITE][0] > 1 && pos->uNonPawnCount[BLACK][0] > 1) {
    if (pos->uNonPawnCount[WHITE][0] + pos->uNonPawnCount[BLACK][0] > 4) return RECOGN_NONE;
    if (OnEdge(KingSquare(pos, WHITE)) || OnEdge(KingSquare(pos, BLACK))) return RECOGN_NONE;
    return ExactZero(piScore);
  }

  // 2. Bishop and knight against the bare king: a win, answered only in a
  // narrow set of positions: the strong side to move with its last-listed
  // piece next to the bare king, and not when its other piece stands in a
  // corner next to the bare king, where the king may shut it in.  The bare
  // king is mated in a corner of the bishop's colour.
  const ULONG uStrong = pos->uNonPawnCount[WHITE][0] > 1 ? WHITE : BLACK;
  if (pos->uToMove != uStrong) return RECOGN_NONE;
  const COOR w = KingSquare(pos, uStrong ^ 1);
  const ULONG uCount = pos->uNonPawnCount[uStrong][0];
  if (Distance(pos->cNonPawns[uStrong][uCount - 1], w) != 1) return RECOGN_NONE;
  const COOR cSecond = pos->cNonPawns[uStrong][1];
  if (CornerDistance(cSecond) == 0 && Distance(cSecond, w) == 1) return RECOGN_NONE;
  // Both pieces next to the bare king and neither guarded by the own king:
  // a bishop and a knight never guard each other both ways, so one of them
  // is loose and the bare king may win a piece whatever the strong side
  // plays.
  const COOR s = KingSquare(pos, uStrong);
  if (Distance(cSecond, w) == 1 && Distance(cSecond, s) != 1 &&
      Distance(pos->cNonPawns[uStrong][uCount - 1], s) != 1) {
    return RECOGN_NONE;
  }

  const COOR* pCorners = &g_cCorners[pos->uWhiteSqBishopCount[uStrong] != 0 ? 2 : 0];
  const ULONG d0 = Distance(w, pCorners[0]);
  const ULONG d1 = Distance(w, pCorners[1]);
  *piScore = 700 + pos->iMaterialBalance[uStrong] - 16 * static_cast<SCORE>(uCount) -
             32 * static_cast<SCORE>(d0 < d1 ? d0 : d1);
  return RECOGN_LOWER;
}
