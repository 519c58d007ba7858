#include "position/makemove.h"

#include "position/board.h"
#include "position/castle.h"
#include "position/data.h"
#include "position/sig.h"
#include "position/verify.h"

namespace {

inline const LEGALITY_INFO& LegalityOf(const POSITION* pos, PLY_INFO* pi) {
  LEGALITY_INFO* pInfo = &pi->sLegality;
  const UINT64 u64Sig = PositionSig(pos);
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

inline void SaveUndoState(const POSITION* pos, PLY_INFO* pi) {
  SavePositionState(pos, &pi->sUndo);
  pi->u64Sig = pos->u64NonPawnSig ^ pos->u64PawnSig;
  pi->uTotalNonPawns = pos->uNonPawnCount[BLACK][0] + pos->uNonPawnCount[WHITE][0];
}

inline void SetCastleInfo(POSITION* pos, BITV bvNew) {
  pos->u64NonPawnSig ^= g_CastleKey[pos->bvCastleInfo] ^ g_CastleKey[bvNew];
  pos->bvCastleInfo = bvNew;
}

// Moves a non-pawn piece, keeping its list slot, with its key moved too.
inline void SlidePiece(POSITION* pos, COOR cFrom, COOR cTo) {
  const PIECE p = pos->rgSquare[cFrom].pPiece;
  MovePieceKeepSlot(pos, cFrom, cTo);
  pos->u64NonPawnSig ^= g_PieceKey[cFrom][p] ^ g_PieceKey[cTo][p];
}

inline void SlidePawn(POSITION* pos, COOR cFrom, COOR cTo, ULONG uColor) {
  MovePieceKeepSlot(pos, cFrom, cTo);
  pos->u64PawnSig ^= g_PawnKey[cFrom][uColor] ^ g_PawnKey[cTo][uColor];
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

}  // namespace

const LEGALITY_INFO& PlyLegality(SEARCHER_THREAD_CONTEXT* ctx) {
  return LegalityOf(&ctx->sPosition, &ctx->sPlyInfo[ctx->uPly]);
}

FLAG MakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  POSITION* pos = &ctx->sPosition;
  PLY_INFO* pi = &ctx->sPlyInfo[ctx->uPly];
  const ULONG uColor = pos->uToMove;
  // Known before anything changes; the null move needs none.
  const LEGALITY_INFO* pLegal = mv.IsNull() ? nullptr : &LegalityOf(pos, pi);

  SaveUndoState(pos, pi);
  ctx->sPlyInfo[ctx->uPly + 1].fInQsearch = pi->fInQsearch;

  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  const PIECE pMoved = mv.pMoved();
  bool fKeepEnPassant = false;

  if (mv.IsNull()) {
    pos->uFifty++;
  } else if (mv.IsSpecial()) {
    if (IsKing(pMoved)) {
      // Castling: the squares the king crosses and lands on must be safe.
      // Castling: the king may not be in check, nor cross or land on an
      // attacked square.
      const CASTLE_MOVE& castle = CastleByKingTarget(cTo);
      const ULONG uOther = FlipColor(uColor);
      if (pLegal->fInCheck || IsAttacked(castle.cRookTo, pos, uOther) || IsAttacked(cTo, pos, uOther)) {
        return FALSE;
      }
      SetCastleInfo(pos, pos->bvCastleInfo & ~CastleRightsOf(uColor));
      pos->fCastled[uColor] = TRUE;
      SlidePiece(pos, cFrom, cTo);
      SlidePiece(pos, castle.cRookFrom, castle.cRookTo);
      pos->uFifty = 0;
    } else if (mv.IsPromotion()) {
      RemovePieceWithSig(pos, cFrom);
      if (mv.IsCapture()) RemovePieceWithSig(pos, cTo);
      AddPieceWithSig(pos, cTo, mv.pPromoted());
      pos->uFifty = 0;
      SetCastleInfo(pos, pos->bvCastleInfo & g_CastleMask[cFrom] & g_CastleMask[cTo]);
    } else if (mv.IsCapture()) {
      // En passant: the captured pawn stands behind the destination.
      RemovePieceWithSig(pos, EnPassantVictim(cTo, uColor));
      SlidePawn(pos, cFrom, cTo, uColor);
      pos->uFifty = 0;
    } else {
      // Double push: an en-passant square only when an enemy pawn can use it.
      SlidePawn(pos, cFrom, cTo, uColor);
      pos->uFifty = 0;
      const PIECE pEnemyPawn = MakePiece(PAWN, FlipColor(uColor));
      if ((IsOnBoard(cTo - 1) && pos->rgSquare[cTo - 1].pPiece == pEnemyPawn) ||
          (IsOnBoard(cTo + 1) && pos->rgSquare[cTo + 1].pPiece == pEnemyPawn)) {
        const COOR cEp = cFrom + PawnForward(uColor);
        pos->u64NonPawnSig ^= g_EpKey[pos->cEpSquare & 0xF] ^ g_EpKey[cEp & 0xF];
        pos->cEpSquare = cEp;
        fKeepEnPassant = true;
      }
    }
  } else {
    pos->uFifty++;
    if (mv.IsCapture()) {
      RemovePieceWithSig(pos, cTo);
      pos->uFifty = 0;
    }
    if (IsPawn(pMoved)) {
      pos->uFifty = 0;
      SlidePawn(pos, cFrom, cTo, uColor);
    } else {
      SlidePiece(pos, cFrom, cTo);
    }
    const BITV bvCastle = pos->bvCastleInfo & g_CastleMask[cFrom] & g_CastleMask[cTo];
    if (bvCastle != pos->bvCastleInfo) SetCastleInfo(pos, bvCastle);
  }

  if (!fKeepEnPassant && pos->cEpSquare != ILLEGAL_COORD) {
    pos->u64NonPawnSig ^= g_EpKey[pos->cEpSquare & 0xF] ^ g_EpKey[8];
    pos->cEpSquare = ILLEGAL_COORD;
  }

  pos->uToMove ^= 1;
  pos->u64NonPawnSig ^= 1;
  pi->mv = mv;
  ctx->uPly++;
  if (mv.IsNull()) {
    CheckPositionInDebugBuild(pos);
    return TRUE;
  }

  // Legality: was the mover's king left attacked?  Out of check only a
  // pinned piece can have uncovered an attack, or en passant, which takes a
  // second piece off the king's lines.
  const COOR cKing = pos->cNonPawns[uColor][0];
  bool fIllegal;
  if (IsKing(pMoved) || pLegal->fInCheck) {
    fIllegal = IsAttacked(cKing, pos, FlipColor(uColor)) != 0;
  } else {
    fIllegal = (pLegal->bvPinned & SquareBit(cFrom)) != 0 && UncoversAttack(pos, cKing, cFrom, uColor);
    if (!fIllegal && mv.IsEnPassant()) {
      // The captured pawn's square seen from the king, past the square the
      // capturer left: this also finds the rank that both pawns leave.
      const COOR cCaptured = EnPassantVictim(cTo, uColor);
      fIllegal = FindExposedAttacker(pos, cCaptured, cKing) != ILLEGAL_COORD;
    }
  }
  if (fIllegal) {
    UnmakeMove(ctx, mv);
    return FALSE;
  }
  CheckPositionInDebugBuild(pos);
  return TRUE;
}

void UnmakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  POSITION* pos = &ctx->sPosition;
  if (!mv.IsNull()) {
    const COOR cFrom = mv.cFrom();
    const COOR cTo = mv.cTo();
    const PIECE pMoved = mv.pMoved();
    if (mv.IsSpecial() && IsKing(pMoved)) {
      const CASTLE_MOVE& castle = CastleByKingTarget(cTo);
      MovePieceKeepSlot(pos, cTo, cFrom);
      MovePieceKeepSlot(pos, castle.cRookTo, castle.cRookFrom);
    } else if (mv.IsPromotion()) {
      RemovePiece(pos, cTo);
      AddPiece(pos, cFrom, pMoved);
    } else {
      MovePieceKeepSlot(pos, cTo, cFrom);
    }
    if (mv.IsCapture()) {
      if (mv.IsEnPassant()) {
        AddPiece(pos, EnPassantVictim(cTo, PieceColor(pMoved)), mv.pCaptured());
      } else {
        AddPiece(pos, cTo, mv.pCaptured());
      }
    }
  }
  ctx->uPly--;
  RestorePositionState(pos, &ctx->sPlyInfo[ctx->uPly].sUndo);
  CheckPositionInDebugBuild(pos);
}
