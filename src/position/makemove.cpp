#include "position/makemove.h"

#include "position/board.h"
#include "position/castle.h"
#include "position/data.h"
#include "position/sig.h"

namespace {

inline void SaveUndoState(const POSITION* pos, PLY_INFO* pi) {
  pi->u64NonPawnSig = pos->u64NonPawnSig;
  pi->u64PawnSig = pos->u64PawnSig;
  pi->u64Sig = pos->u64NonPawnSig ^ pos->u64PawnSig;
  pi->uFifty = pos->uFifty;
  pi->fCastled[BLACK] = pos->fCastled[BLACK];
  pi->fCastled[WHITE] = pos->fCastled[WHITE];
  pi->uTotalNonPawns = pos->uNonPawnCount[BLACK][0] + pos->uNonPawnCount[WHITE][0];
  pi->bvCastleInfo = pos->bvCastleInfo;
  pi->cEpSquare = pos->cEpSquare;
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

// The pin test of a move that is neither a king move nor an evasion: only
// a piece standing on the line through the king and the vacated origin can
// have been uncovered.  The board already shows the moved piece, so a move
// along the pin line, or one capturing the pinner, meets its own piece.
inline bool UncoversAttack(const POSITION* pos, COOR cKing, COOR cFrom, ULONG uColor) {
  if (!OnSameLine(cKing, cFrom)) return false;
  const COOR c = FirstPieceAlong(pos, cKing, VectorDelta(cKing, cFrom).iDelta);
  if (c == ILLEGAL_COORD) return false;
  const PIECE p = pos->rgSquare[c].pPiece;
  return PieceColor(p) != uColor && CouldAttack(p, c, cKing);
}

}  // namespace

FLAG MakeMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  POSITION* pos = &ctx->sPosition;
  PLY_INFO* pi = &ctx->sPlyInfo[ctx->uPly];
  const ULONG uColor = pos->uToMove;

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
      const CASTLE_MOVE& castle = CastleByKingTarget(cTo);
      const ULONG uOther = FlipColor(uColor);
      if (IsAttacked(castle.cRookTo, pos, uOther) || IsAttacked(cTo, pos, uOther)) return FALSE;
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
  if (mv.IsNull()) return TRUE;

  // Legality: was the mover's king left attacked?
  const COOR cKing = pos->cNonPawns[uColor][0];
  bool fIllegal;
  if (IsKing(pMoved) || mv.IsEscape()) {
    fIllegal = IsAttacked(cKing, pos, FlipColor(uColor)) != 0;
  } else {
    fIllegal = UncoversAttack(pos, cKing, cFrom, uColor);
    if (!fIllegal && mv.IsEnPassant()) {
      const COOR cCaptured = EnPassantVictim(cTo, uColor);
      fIllegal = FindExposedAttacker(pos, cCaptured, cKing) != ILLEGAL_COORD;
    }
  }
  if (fIllegal) {
    UnmakeMove(ctx, mv);
    return FALSE;
  }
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
  const PLY_INFO* pi = &ctx->sPlyInfo[ctx->uPly];
  pos->u64NonPawnSig = pi->u64NonPawnSig;
  pos->u64PawnSig = pi->u64PawnSig;
  pos->uFifty = pi->uFifty;
  pos->fCastled[BLACK] = pi->fCastled[BLACK];
  pos->fCastled[WHITE] = pi->fCastled[WHITE];
  pos->bvCastleInfo = pi->bvCastleInfo;
  pos->cEpSquare = pi->cEpSquare;
  pos->uToMove ^= 1;
}
