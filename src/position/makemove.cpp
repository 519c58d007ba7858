#include "position/makemove.h"

#include "position/board.h"
#include "position/castle.h"
#include "position/data.h"
#include "position/sig.h"
#include "position/verify.h"

namespace {

inline const LEGALITY_INFO& LegalityOf(const POSITION* pos, PLY_INFO* pi, UINT64 u64Sig) {
  LEGALITY_INFO* pInfo = &pi->sLegality;
  if (!pInfo->fKnown || pInfo->u64Sig != u64Sig) {
    FindChecksAndPins(pos, &pInfo->fInCheck, &pInfo->bvPinned);
    pInfo->u64Sig = u64Sig;
    pInfo->fKnown = TRUE;
  }
  return *pInfo;
}

// The Debug build checks the whole position after every make and unmake,
// so a fault shows at the move that made it.
inline void CheckPositionInDebugBuild([[maybe_unused]] const POSITION* pos) {
#ifndef NDEBUG
  VerifyPosition(pos, FALSE);
#endif
}

// What make saves before anything changes, and the ply record of the
// next ply inherits.
inline void SaveUndoState(const POSITION* pos, PLY_INFO* pi, UINT64 u64Sig) {
  SavePositionState(pos, &pi->sUndo);
  pi->u64Sig = u64Sig;
  pi->uTotalNonPawns = pos->uNonPawnCount[BLACK][0] + pos->uNonPawnCount[WHITE][0];
  pi[1].fInQsearch = pi->fInQsearch;
}

inline void SetCastleInfo(POSITION* pos, BITV bvNew) {
  pos->u64NonPawnSig ^= g_CastleKey[pos->bvCastleInfo] ^ g_CastleKey[bvNew];
  pos->bvCastleInfo = bvNew;
}

// After an ordinary move or a promotion: a king or rook leaving home, or a
// capture on a rook's home, takes rights away.
inline void UpdateCastleRights(POSITION* pos, COOR cFrom, COOR cTo) {
  const BITV bvCastle = pos->bvCastleInfo & g_CastleMask[cFrom] & g_CastleMask[cTo];
  if (bvCastle != pos->bvCastleInfo) SetCastleInfo(pos, bvCastle);
}

// Moves a non-pawn piece p, keeping its list slot, with its key moved too.
inline void SlidePiece(POSITION* pos, COOR cFrom, COOR cTo, PIECE p) {
  MoveKnownPieceKeepSlot(pos, cFrom, cTo, p);
  pos->u64NonPawnSig ^= g_PieceKey[cFrom][p] ^ g_PieceKey[cTo][p];
}

inline void SlidePawn(POSITION* pos, COOR cFrom, COOR cTo, ULONG uColor) {
  MoveKnownPieceKeepSlot(pos, cFrom, cTo, MakePiece(PAWN, uColor));
  pos->u64PawnSig ^= g_PawnKey[cFrom][uColor] ^ g_PawnKey[cTo][uColor];
}

// The en-passant square after a move: only a double push next to an enemy
// pawn makes one.
inline void SetEnPassant(POSITION* pos, COOR cEp) {
  if (pos->cEpSquare == cEp) return;
  pos->u64NonPawnSig ^= g_EpKey[pos->cEpSquare & 0xF] ^ g_EpKey[cEp & 0xF];
  pos->cEpSquare = cEp;
}

// The test of a pinned piece's move: walking from the king through the
// vacated origin meets an enemy slider unless the piece stayed on the line.
// The board already shows the moved piece, so a move along the pin line, or
// one capturing the pinner, meets its own piece.
inline bool UncoversAttack(const POSITION* pos, COOR cKing, COOR cFrom, ULONG uColor) {
  if (!OnSameLine(cKing, cFrom)) return false;
  const COOR c = FirstPieceAlong(pos, cKing, VectorDelta(cKing, cFrom).iDelta);
  if (c == ILLEGAL_COORD) return false;
  const PIECE p = pos->rgSquare[c].pPiece;
  return PieceColor(p) != uColor && CouldAttack(p, c, cKing);
}

// Legality of the move of uColor that the board now shows: was the mover's
// king left attacked?  Out of check only a pinned piece can have uncovered
// an attack, or en passant, which takes a second piece off the king's
// lines (callers that never play en passant this way leave out its test).
// legal describes the position before the move.
template <bool EN_PASSANT_POSSIBLE = true>
inline bool LeftKingAttacked(const POSITION* pos, MOVE mv, ULONG uColor, const LEGALITY_INFO& legal) {
  // The king's square is read only where it is needed: most moves need
  // none of the tests below.
  const COOR* pcKing = &pos->cNonPawns[uColor][0];
  if (IsKing(mv.pMoved()) || legal.fInCheck) return IsAttacked(*pcKing, pos, FlipColor(uColor)) != 0;
  // Most positions have no pin at all.
  if (legal.bvPinned != 0 && (legal.bvPinned & SquareBit(mv.cFrom())) != 0 &&
      UncoversAttack(pos, *pcKing, mv.cFrom(), uColor)) {
    return true;
  }
  if (!EN_PASSANT_POSSIBLE || !mv.IsEnPassant()) return false;
  // The captured pawn's square seen from the king, past the square the
  // capturer left: this also finds the rank that both pawns leave.
  return FindExposedAttacker(pos, EnPassantVictim(mv.cTo(), uColor), *pcKing) != ILLEGAL_COORD;
}

// An ordinary move or double push of uColor onto an empty square, played
// on the board and the mover's list, tested with LeftKingAttacked and
// taken back (the target square left empty).  Whether it was illegal.
inline bool TrySlide(POSITION* pos, MOVE mv, ULONG uColor, const LEGALITY_INFO& legal) {
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  const PIECE pMoved = mv.pMoved();
  // The mover keeps its slot, known from here on.
  const ULONG uSlot = pos->rgSquare[cFrom].uIndex;
  COOR* pMovers = IsPawn(pMoved) ? pos->cPawns[uColor] : pos->cNonPawns[uColor];
  SetSquare(&pos->rgSquare[cTo], pMoved, uSlot);
  pos->rgSquare[cFrom].pPiece = EMPTY;
  pMovers[uSlot] = cTo;
  const bool fIllegal = LeftKingAttacked<false>(pos, mv, uColor, legal);
  SetSquare(&pos->rgSquare[cFrom], pMoved, uSlot);
  pMovers[uSlot] = cFrom;
  pos->rgSquare[cTo].pPiece = EMPTY;
  return fIllegal;
}

// Castling, promotions and en passant, kept out of the path of ordinary
// moves.  FALSE refuses a castling, before anything on the board changed.
[[gnu::noinline]] bool MakeRareMove(POSITION* pos, MOVE mv, FLAG fInCheck) {
  const ULONG uColor = pos->uToMove;
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  if (IsKing(mv.pMoved())) {
    // The king may not be in check, nor cross or land on an attacked square.
    const CASTLE_MOVE& castle = CastleByKingTarget(cTo);
    const ULONG uOther = FlipColor(uColor);
    if (fInCheck || IsAttacked(castle.cRookTo, pos, uOther) || IsAttacked(cTo, pos, uOther)) return false;
    SetCastleInfo(pos, pos->bvCastleInfo & ~CastleRightsOf(uColor));
    pos->fCastled[uColor] = TRUE;
    SlidePiece(pos, cFrom, cTo, mv.pMoved());
    SlidePiece(pos, castle.cRookFrom, castle.cRookTo, MakePiece(ROOK, uColor));
  } else if (mv.IsPromotion()) {
    RemoveKnownPieceWithSig(pos, cFrom, mv.pMoved());
    if (mv.IsCapture()) RemoveKnownPieceWithSig(pos, cTo, mv.pCaptured());
    AddPieceWithSig(pos, cTo, mv.pPromoted());
    UpdateCastleRights(pos, cFrom, cTo);
  } else {
    // En passant: the captured pawn stands behind the destination.
    RemoveKnownPieceWithSig(pos, EnPassantVictim(cTo, uColor), mv.pCaptured());
    SlidePawn(pos, cFrom, cTo, uColor);
  }
  // Only pawn moves and captures reset the clock; castling is neither.
  pos->uFifty = IsKing(mv.pMoved()) ? pos->uFifty + 1 : 0;
  SetEnPassant(pos, ILLEGAL_COORD);
  return true;
}

[[gnu::noinline]] FLAG MakeNullMove(SEARCHER_THREAD_CONTEXT* ctx) {
  POSITION* pos = &ctx->sPosition;
  PLY_INFO* pi = &ctx->sPlyInfo[ctx->uPly];
  SaveUndoState(pos, pi, PositionSig(pos));
  pos->uFifty++;
  SetEnPassant(pos, ILLEGAL_COORD);
  pos->uToMove ^= 1;
  pos->u64NonPawnSig ^= 1;
  pi->mv = MOVE{0};
  ctx->uPly++;
  CheckPositionInDebugBuild(pos);
  return TRUE;
}

// Castling, promotions and en passant taken back.
[[gnu::noinline]] void UnmakeRareMove(POSITION* pos, MOVE mv) {
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  const PIECE pMoved = mv.pMoved();
  const ULONG uColor = PieceColor(pMoved);
  if (IsKing(pMoved)) {
    const CASTLE_MOVE& castle = CastleByKingTarget(cTo);
    MoveKnownPieceKeepSlot(pos, cTo, cFrom, pMoved);
    MoveKnownPieceKeepSlot(pos, castle.cRookTo, castle.cRookFrom, MakePiece(ROOK, uColor));
  } else if (mv.IsPromotion()) {
    RemoveKnownPiece(pos, cTo, mv.pPromoted());
    AddPiece(pos, cFrom, pMoved);
    if (mv.IsCapture()) AddPiece(pos, cTo, mv.pCaptured());
  } else {
    MoveKnownPieceKeepSlot(pos, cTo, cFrom, pMoved);
    AddPiece(pos, EnPassantVictim(cTo, uColor), mv.pCaptured());
  }
}

}  // namespace

const LEGALITY_INFO& PlyLegality(SEARCHER_THREAD_CONTEXT* ctx) {
  return LegalityOf(&ctx->sPosition, &ctx->sPlyInfo[ctx->uPly], PositionSig(&ctx->sPosition));
}

FLAG MakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  if (mv.IsNull()) return MakeNullMove(ctx);
  POSITION* pos = &ctx->sPosition;
  PLY_INFO* pi = &ctx->sPlyInfo[ctx->uPly];
  const UINT64 u64Sig = PositionSig(pos);
  // Learnt before anything changes.
  const LEGALITY_INFO& legal = LegalityOf(pos, pi, u64Sig);
  SaveUndoState(pos, pi, u64Sig);

  const ULONG uColor = pos->uToMove;
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  const PIECE pMoved = mv.pMoved();
  const bool fPawn = IsPawn(pMoved);

  if (!mv.IsSpecial()) {
    if (mv.IsCapture()) RemoveKnownPieceWithSig(pos, cTo, mv.pCaptured());
    if (fPawn) {
      SlidePawn(pos, cFrom, cTo, uColor);
      pos->uFifty = 0;
    } else {
      SlidePiece(pos, cFrom, cTo, pMoved);
      pos->uFifty = mv.IsCapture() ? 0 : pos->uFifty + 1;
    }
    UpdateCastleRights(pos, cFrom, cTo);
    SetEnPassant(pos, ILLEGAL_COORD);
  } else if (fPawn && !mv.IsCaptureOrPromotion()) {
    // A double push makes an en-passant square only when an enemy pawn
    // stands beside the pawn's new square to use it.
    SlidePawn(pos, cFrom, cTo, uColor);
    pos->uFifty = 0;
    const PIECE pEnemyPawn = MakePiece(PAWN, FlipColor(uColor));
    const bool fUsable = (IsOnBoard(cTo - 1) && pos->rgSquare[cTo - 1].pPiece == pEnemyPawn) ||
                         (IsOnBoard(cTo + 1) && pos->rgSquare[cTo + 1].pPiece == pEnemyPawn);
    SetEnPassant(pos, fUsable ? cFrom + PawnForward(uColor) : ILLEGAL_COORD);
  } else if (!MakeRareMove(pos, mv, legal.fInCheck)) {
    return FALSE;
  }

  pos->uToMove ^= 1;
  pos->u64NonPawnSig ^= 1;
  pi->mv = mv;
  ctx->uPly++;

  if (LeftKingAttacked(pos, mv, uColor, legal)) {
    UnmakeMove(ctx, mv);
    return FALSE;
  }
  CheckPositionInDebugBuild(pos);
  return TRUE;
}

void UnmakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  POSITION* pos = &ctx->sPosition;
  // A double push goes back like an ordinary move.
  if (mv.IsSpecial() && (IsKing(mv.pMoved()) || mv.IsCaptureOrPromotion())) {
    UnmakeRareMove(pos, mv);
  } else if (!mv.IsNull()) {
    const COOR cTo = mv.cTo();
    const PIECE pMoved = mv.pMoved();
    MoveKnownPieceKeepSlot(pos, cTo, mv.cFrom(), pMoved);
    if (mv.IsCapture()) AddPiece(pos, cTo, mv.pCaptured());
  }
  ctx->uPly--;
  RestorePositionState(pos, &ctx->sPlyInfo[ctx->uPly].sUndo);
  CheckPositionInDebugBuild(pos);
}

FLAG TryMoveOnBoard(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, const LEGALITY_INFO& legal) {
  // Castling, promotions and en passant take the whole make.
  if (mv.IsSpecial() && (IsKing(mv.pMoved()) || mv.IsCaptureOrPromotion())) {
    if (!MakeMove(ctx, mv)) return FALSE;
    UnmakeMove(ctx, mv);
    return TRUE;
  }
  POSITION* pos = &ctx->sPosition;
  const ULONG uColor = pos->uToMove;
  const PIECE pCaptured = mv.pCaptured();
  if (pCaptured == EMPTY) return TrySlide(pos, mv, uColor, legal) ? FALSE : TRUE;

  // The captured piece leaves its list as a removal would take it out (the
  // last entry moves into its slot), so that taking the move back can put
  // both entries where they were.
  const COOR cTo = mv.cTo();
  const ULONG uEnemy = FlipColor(uColor);
  const bool fPawn = IsPawn(pCaptured);
  COOR* pVictims = fPawn ? pos->cPawns[uEnemy] : pos->cNonPawns[uEnemy];
  ULONG* puVictims = fPawn ? &pos->uPawnCount[uEnemy] : &pos->uNonPawnCount[uEnemy][0];
  const ULONG uVictimSlot = pos->rgSquare[cTo].uIndex;
  VacateListSlot(pos, pVictims, puVictims, uVictimSlot);
  const bool fIllegal = TrySlide(pos, mv, uColor, legal);
  const ULONG uLast = (*puVictims)++;
  const COOR cLast = pVictims[uVictimSlot];
  pVictims[uLast] = cLast;
  pos->rgSquare[cLast].uIndex = uLast;
  pVictims[uVictimSlot] = cTo;
  SetSquare(&pos->rgSquare[cTo], pCaptured, uVictimSlot);
  return fIllegal ? FALSE : TRUE;
}
