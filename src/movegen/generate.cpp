// The generator entry point and the ordering values of its scoring modes.
//
// Winning captures by value alone are scored without the exchange
// evaluator; every other capture, promotion and quiet evasion asks it.
#include "movegen/generate.h"
#include "movegen/generate_internal.h"
#include "movegen/see.h"
#include "position/data.h"
#include "position/makemove.h"

namespace {

// Fills the current ply's slice of the move stack and gives its moves the values the search orders
// by. GenerateMoves resets the slice, builds the check rays for the scoring modes, lets a
// generator append moves, and hands the list to the scorer of that mode. Scorers work in place on
// the range uBegin to uEnd of the ply, and two of them also drop an already tried move. Closing
// the list sets where the next ply's begins, so plies have to be generated in ascending order.
inline INT Value(PIECE p) { return static_cast<INT>(PieceValue(p)); }
inline INT Pawns(PIECE p) { return static_cast<INT>(PieceValueInPawns(p)); }

THREATENED_SQUARE_LOOKUP g_pThreatenedSquare = nullptr;

// The square of the side to move's piece that the evaluation last found
// threatened in this position, or ILLEGAL_COORD.
inline COOR ThreatenedSquare(const SEARCHER_THREAD_CONTEXT* ctx) {
  // Without an installed lookup the answer is ILLEGAL_COORD, which equals no move's origin, so the
  // threat terms of the scorers drop out.
  return g_pThreatenedSquare ? g_pThreatenedSquare(&ctx->sPosition) : ILLEGAL_COORD;
}

// Gain of a capture or promotion: by values when a cheaper piece takes a
// dearer one, otherwise by exchange evaluation.
inline INT CaptureGain(const POSITION* pos, MOVE mv) {
  const INT g = Value(mv.pCaptured()) - Value(mv.pMoved());
  if (g > 0 && !mv.IsPromotion()) return g;
  return SEE(pos, mv);
}

// The class bit puts the value above quiet moves that are not mate killers. With gain 0 and like
// pieces traded, the captured and mover terms cancel, leaving ORDER_CAPTURE + 120 before any
// promotion term.
inline INT CaptureValue(MOVE mv, INT iGain) {
  return ORDER_CAPTURE + ORDER_CAPTURE_BASE + iGain + Pawns(mv.pCaptured()) + Pawns(mv.pPromoted()) -
         Pawns(mv.pMoved());
}

// Replaces the excluded move by the list's last entry.
inline void RemoveAt(MOVE_STACK* ms, ULONG uPly, ULONG uIndex) {
  // List order is not kept. The last entry brings its value along, so it must be scored before
  // this runs; if the excluded move is itself last, it is copied onto itself and cut off.
  ms->mvf[uIndex] = ms->mvf[ms->uEnd[uPly] - 1];
  ms->uEnd[uPly]--;
}

struct KILLER_CLASS {
  MOVE mv;
  INT iClass;
};

}  // namespace

void SetThreatenedSquareLookup(THREATENED_SQUARE_LOOKUP pLookup) { g_pThreatenedSquare = pLookup; }

void ScoreAllMoves(MOVE mvExclude, SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  const COOR cThreatened = ThreatenedSquare(ctx);

  // Killers of this ply and of two plies up; mate killers rank higher.
  KILLER_CLASS rgKiller[4] = {
      {ctx->mvKiller[uPly][0], ORDER_KILLER_1},
      {uPly >= 2 ? ctx->mvKiller[uPly - 2][0] : MOVE{0}, ORDER_KILLER_3},
      {ctx->mvKiller[uPly][1], ORDER_KILLER_2},
      {uPly >= 2 ? ctx->mvKiller[uPly - 2][1] : MOVE{0}, ORDER_KILLER_4},
  };
  for (KILLER_CLASS& k : rgKiller) {
    // A mate killer outranks ordinary captures: first killer 0x20000000 + 0x40000000 = 0x60000000,
    // against 0x40000000 plus a small gain.
    if (k.mv.IsMateKiller()) k.iClass += ORDER_MATE_KILLER;
  }

  // The end index stands for "not found". Removal waits until after the loop, because swapping the
  // last entry in earlier would put an unscored move behind the index.
  ULONG uExclude = ms->uEnd[uPly];
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    const MOVE mv = ms->mvf[i].mv;
    if (mv.SameAs(mvExclude)) {
      uExclude = i;
      continue;
    }
    if (!mv.IsCaptureOrPromotion()) {
      // Moving piece codes start at 2, hence the shift into the table's 12 rows.
      INT iValue = static_cast<INT>(g_PSQT[mv.pMoved() - 2][mv.cTo()]);
      if (mv.cFrom() == cThreatened) iValue |= ORDER_THREATENED + Value(mv.pMoved()) / 2;
      for (const KILLER_CLASS& k : rgKiller) {
        // A move found in several killer slots collects all their bits: 0x20000000 and 0x10000000
        // give 0x30000000. Empty slots are skipped by the null test.
        if (!k.mv.IsNull() && mv.SameAs(k.mv)) iValue |= k.iClass;
      }
      ms->mvf[i].iValue = iValue;
      continue;
    }
    const INT g = Value(mv.pCaptured()) - Value(mv.pMoved());
    if (g > 0 && !mv.IsPromotion()) {
      ms->mvf[i].iValue = CaptureValue(mv, g);
    } else {
      const INT s = SEE(pos, mv);
      // A losing capture keeps its bare negative exchange result, so it falls behind every move
      // that carries a class bit.
      ms->mvf[i].iValue = s < 0 ? s : CaptureValue(mv, s);
    }
  }
  if (uExclude != ms->uEnd[uPly]) RemoveAt(ms, uPly, uExclude);
}

namespace {

void ScoreEscapes(MOVE mvExclude, SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  const ULONG uColor = pos->uToMove;
  ULONG uExclude = ms->uEnd[uPly];
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    MOVE mv = ms->mvf[i].mv;
    if (mv.SameAs(mvExclude)) {
      uExclude = i;
      continue;
    }
    // SameAs compares only the low 28 bits, so this flag in the top nibble does not disturb the
    // killer comparisons below.
    mv.uMove |= MOVE_FLAG_ESCAPE;
    ms->mvf[i].mv = mv;
    INT iValue;
    if (!mv.IsCaptureOrPromotion()) {
      if (mv.SameAs(ctx->mvEvasionKiller[uPly][0]) || mv.SameAs(ctx->mvEvasionKiller[uPly][1])) {
        iValue = ORDER_EVASION_KILLER;
      } else {
        INT v = static_cast<INT>(g_PSQT[mv.pMoved() - 2][mv.cTo()]);
        if (IsKing(mv.pMoved())) {
          // A king prefers shelter by its own pieces next to its new square.
          for (int k = 0; k < 8; k++) {
            const COOR c = mv.cTo() + g_iQueenDirs[k];
            if (!IsOnBoard(c)) continue;
            const PIECE p = pos->rgSquare[c].pPiece;
            // The test for EMPTY comes first, so an empty neighbour reads row 0 and its colour is
            // never asked for.
            v += g_KingEscapeBonus[p != EMPTY && PieceColor(p) != uColor][PieceType(p)];
          }
          iValue = v;
        } else {
          // Cheaper pieces interpose first.
          v += 3900 - 4 * Value(mv.pMoved());
          // ORDER_UNSAFE_EVASION is -32767, so an unsafe move with v = 500 scores -32267 and comes
          // after a losing capture scored -300.
          iValue = SEE(pos, mv) < 0 ? v + ORDER_UNSAFE_EVASION : (v | ORDER_SAFE_EVASION);
        }
      }
    } else {
      INT g = Value(mv.pCaptured()) - Value(mv.pMoved());
      // Promotions go to the exchange evaluator even when the values alone show a gain.
      if (g <= 0 || mv.IsPromotion()) g = SEE(pos, mv);
      if (g > 0) {
        INT v = g + Pawns(mv.pPromoted()) - Pawns(mv.pMoved());
        if (IsKing(mv.pMoved())) v >>= 1;
        iValue = v | ORDER_CAPTURE;
      } else if (g == 0) {
        iValue = (Pawns(mv.pPromoted()) + 20 - Pawns(mv.pMoved())) | ORDER_EVEN_EVASION;
      } else {
        iValue = g;
      }
    }
    ms->mvf[i].iValue = iValue;
  }
  if (uExclude != ms->uEnd[uPly]) RemoveAt(ms, uPly, uExclude);
}

void ScoreCapturesAndChecks(SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  const COOR cThreatened = ThreatenedSquare(ctx);
  // The destination of the opponent's last move (a8 after a null move,
  // whose value is 0): recaptures rank higher.
  const COOR cRecapture = uPly >= 1 ? ctx->sPlyInfo[uPly - 1].mv.cTo() : ILLEGAL_COORD;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    MOVE mv = ms->mvf[i].mv;
    // Relies on the rays GenerateMoves built for this ply, with the position unchanged since. The
    // flag is stored in the list so that whoever takes the move later sees it.
    const bool fChecking = IsCheckingMove(ctx, mv) != 0;
    if (fChecking) {
      mv.uMove |= MOVE_FLAG_CHECKING;
      ms->mvf[i].mv = mv;
    }
    const INT iThreatTerm = mv.cFrom() == cThreatened ? Value(mv.pMoved()) / 4 : 0;
    INT iValue;
    if (!mv.IsCaptureOrPromotion()) {
      iValue = fChecking ? ORDER_QUIET_CHECK + iThreatTerm : 0;
    } else {
      const INT g = CaptureGain(pos, mv);
      if (g >= 0) {
        // The bonuses are added, not ORed: a checking recapture gets 32 + 64 = 96 on top of its
        // capture value.
        iValue = CaptureValue(mv, g) + (fChecking ? ORDER_CHECK_BONUS : 0) +
                 (mv.cTo() == cRecapture ? ORDER_RECAPTURE_BONUS : 0) + iThreatTerm;
      } else {
        // Unlike the other scorers, this one gives a losing capture without check 0, the same as a
        // quiet move without check.
        iValue = fChecking ? ORDER_LOSING_CHECK + iThreatTerm : 0;
      }
    }
    ms->mvf[i].iValue = iValue;
  }
}

void ScoreCaptures(SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    const MOVE mv = ms->mvf[i].mv;
    if (!mv.IsCaptureOrPromotion()) {
      ms->mvf[i].iValue = 0;
      continue;
    }
    INT g = Value(mv.pCaptured()) - Value(mv.pMoved());
    // A promotion that captures a dearer piece skips the exchange evaluator here, unlike in the
    // other modes. Losing captures stay negative and so rank below the quiet moves at 0.
    if (g < 1) g = SEE(pos, mv);
    ms->mvf[i].iValue = g >= 0 ? CaptureValue(mv, g) : g;
  }
}

}  // namespace

void GenerateMoves(SEARCHER_THREAD_CONTEXT* ctx, MOVE mvExclude, ULONG uMode) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const POSITION* pos = &ctx->sPosition;
  const ULONG uPly = ctx->uPly;
  // The generators append to the list of uGenPly, so it must be set before any of them runs.
  // uBegin of this ply must already be valid, normally from closing the ply before.
  ms->uGenPly = uPly;
  ms->uGenInfo[uPly] = 0;
  ms->uEnd[uPly] = ms->uBegin[uPly];
  if (uMode >= GENERATE_ALL_MOVES && uMode <= GENERATE_CAPTURES) BuildCheckRays(ctx);

  switch (uMode) {
    case GENERATE_ALL_MOVES:
      GenerateAllMoves(ms, pos);
      ScoreAllMoves(mvExclude, ctx);
      break;
    case GENERATE_ESCAPES: {
      const ULONG uInfo = GenerateEscapes(ms, pos);
      // Repacks the generator's result: king moves go to bits 8-15, checkers to bits 16-23. Three
      // king moves and one checker arrive as 0x30001 and become 0x10300. The king count is taken
      // before mvExclude is removed.
      ms->uGenInfo[uPly] = (((uInfo >> 16) & 0xFF) << 8) | ((uInfo & 0xFF) << 16);
      ScoreEscapes(mvExclude, ctx);
      break;
    }
    case GENERATE_CAPTURES_AND_CHECKS:
      GenerateAllMoves(ms, pos);
      ScoreCapturesAndChecks(ctx);
      break;
    case GENERATE_CAPTURES:
      GenerateAllMoves(ms, pos);
      ScoreCaptures(ctx);
      break;
    case GENERATE_FOR_PERFT:
      // Make asks the same question of the same position: it is answered
      // once.
      if (PlyLegality(ctx).fInCheck) {
        GenerateEscapes(ms, pos);
        for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
          // No scorer runs in this mode, so the escape flag is set here, the values are not filled
          // in, and mvExclude is ignored.
          ms->mvf[i].mv.uMove |= MOVE_FLAG_ESCAPE;
        }
      } else {
        GenerateAllMoves(ms, pos);
      }
      break;
    // GENERATE_NOTHING ends here with an empty list, which is still closed below.
    default:
      break;
  }
  // Counted after scoring, so a removed move is not included: five remaining moves turn 0x10300
  // into 0x10305.
  ms->uGenInfo[uPly] |= (ms->uEnd[uPly] - ms->uBegin[uPly]) & 0xFF;
  ms->uBegin[uPly + 1] = ms->uEnd[uPly];
}

// Overwrites the list of the current ply, so a caller still walking that list cannot continue
// afterwards.
MOVE MakeGeneratedMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  const MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    const MOVE listed = ms->mvf[i].mv;
    // Makes the listed copy, not the argument, since only the former is sure to carry the
    // generator's flags. The caller needs the returned move to take it back.
    if (listed.SameAs(mv)) return MakeMove(ctx, listed) ? listed : MOVE{0};
  }
  return MOVE{0};
}
