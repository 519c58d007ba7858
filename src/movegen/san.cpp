#include "movegen/san.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "context.h"
#include "movegen/generate.h"
#include "position/castle.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/move.h"

namespace {

// Castling read from "OO"/"OOO": the king on its home square and not in
// check, the right set, the squares between king and rook empty and the
// squares the king crosses safe.
MOVE ParseCastle(const POSITION* pos, bool fLong) {
  const ULONG uColor = pos->uToMove;
  const ULONG uOther = FlipColor(uColor);
  const CASTLE_MOVE& castle = CastleMove(uColor, fLong);
  // Slot 0 of the non-pawn list holds the king, so this compares the king's square without a
  // search.
  if (pos->cNonPawns[uColor][0] != castle.cKingFrom || InCheck(pos, uColor)) return MOVE{0};
  if (!(pos->bvCastleInfo & castle.bvRight) || !CastlePathIsEmpty(pos, castle)) return MOVE{0};
  // The rook lands on the square the king crosses, so these two tests cover the king's path: f1
  // and g1 for White's short castling. On the long side b1 must be empty but may be attacked.
  if (IsAttacked(castle.cRookTo, pos, uOther) || IsAttacked(castle.cKingTo, pos, uOther)) return MOVE{0};
  return castle.mv;
}

// What the text says about a capture: a pawn's text says it either way
// ("e4" is a push, "dxe4" a capture); a piece's "x" claims one, and a
// piece's move without it may still capture.
enum SAN_CAPTURE { SAN_CAPTURE_ANY, SAN_CAPTURE_NONE, SAN_CAPTURE_CLAIMED };

// The origin of the one legal move of the given type to cTo (with the
// given promotion, hints and capture), or ILLEGAL_COORD when there is none
// or more.
COOR FindUniqueOrigin(const POSITION* pos, PIECE uType, COOR cTo, PIECE pPromoted, int iFileHint,
                      int iRankHint, SAN_CAPTURE eCapture) {
  SEARCHER_THREAD_CONTEXT* ctx = ScratchSearcherContext(pos);
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  COOR cOrigin = ILLEGAL_COORD;
  ULONG uLegal = 0;
  auto Fits = [&](MOVE mv) {
    return PieceType(mv.pMoved()) == uType && mv.cTo() == cTo && mv.pPromoted() == pPromoted &&
           (iFileHint < 0 || static_cast<int>(FileOf(mv.cFrom())) == iFileHint) &&
           (iRankHint < 0 || static_cast<int>(RowOf(mv.cFrom())) == iRankHint) &&
           (eCapture == SAN_CAPTURE_ANY || mv.IsCapture() == (eCapture == SAN_CAPTURE_CLAIMED));
  };
  VisitLegalMoves(ctx, Fits, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    uLegal++;
    cOrigin = entry.mv.cFrom();
    return true;
  });
  return uLegal == 1 ? cOrigin : ILLEGAL_COORD;
}

// Whether mv is one of the legal moves of pos.
bool IsLegal(const POSITION* pos, MOVE mv) {
  SEARCHER_THREAD_CONTEXT* ctx = ScratchSearcherContext(pos);
  const MOVE made = MakeGeneratedMove(ctx, mv);
  if (made.IsNull()) return false;
  UnmakeMove(ctx, made);
  return true;
}

// Builds and checks the move from its squares.
MOVE BuildMove(const POSITION* pos, COOR cFrom, COOR cTo, PIECE pPromoted) {
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  const PIECE pTarget = pos->rgSquare[cTo].pPiece;
  if (pMoved == EMPTY) return MOVE{0};
  if (pTarget != EMPTY && PieceColor(pTarget) == PieceColor(pMoved)) return MOVE{0};
  MOVE mv;
  // In an en passant capture the target square is empty and the victim stands behind it, so the
  // captured piece has to be fetched from there.
  if (IsPawn(pMoved) && cTo == pos->cEpSquare) {
    const COOR cBehind = EnPassantVictim(cTo, PieceColor(pMoved));
    const PIECE pVictim = pos->rgSquare[cBehind].pPiece;
    if (!IsPawn(pVictim) || PieceColor(pVictim) == PieceColor(pMoved)) return MOVE{0};
    mv = MakeMoveValue(cFrom, cTo, pMoved, pVictim, EMPTY, MOVE_FLAG_SPECIAL);
  } else {
    ULONG uFlags = 0;
    // A pawn's double step carries the special flag too: e2 to e4 is a distance of 2.
    if (IsPawn(pMoved) && Distance(cFrom, cTo) == 2) uFlags = MOVE_FLAG_SPECIAL;
    if (pPromoted != EMPTY) uFlags = MOVE_FLAG_SPECIAL;
    mv = MakeMoveValue(cFrom, cTo, pMoved, pTarget, pPromoted, uFlags);
  }
  if (!IsMovePlausible(pos, mv)) return MOVE{0};
  return mv;
}

}  // namespace

MOVE ParseSanMove(const char* szText, const POSITION* pos) {
  if (LooksLikeMove(szText) != MOVE_TEXT_SAN) return MOVE{0};
  const STRIPPED_TEXT stripped = StripDecorations(szText);
  const char* szMove = stripped.sz;

  MOVE mv{0};
  if (EqualsNoCase(szMove, "OO") || EqualsNoCase(szMove, "00")) {
    mv = ParseCastle(pos, false);
  } else if (EqualsNoCase(szMove, "OOO") || EqualsNoCase(szMove, "000")) {
    mv = ParseCastle(pos, true);
  }
  // StripDecorations drops the capture mark and the annotations ("!",
  // "?", "!!", "!?", "?!", "??"), which say nothing about the move; the
  // mark decides between a pawn's push and its capture.
  const bool fCaptureMark = strchr(szText, 'x') != nullptr;
  if (mv.IsNull()) {
    const char* p = szMove;
    PIECE uType = PAWN;
    const bool fNamedPiece = isupper(static_cast<unsigned char>(*p)) != 0;
    if (fNamedPiece) {
      const char* pLetter = strchr(g_szSanPieces, *p);
      if (pLetter) uType = static_cast<PIECE>(pLetter - g_szSanPieces) + 1;
      p++;
    }
    int iFileHint = -1, iRankHint = -1;
    for (;; p++) {
      if (IsSquareText(p)) {
        if (strlen(p) >= 4 && IsSquareText(p + 2)) {
          const COOR cFrom = SquareFromText(p), cTo = SquareFromText(p + 2);
          if (!IsOnBoard(cFrom) || !IsOnBoard(cTo) || p[4] != '\0') return MOVE{0};
          // Origin and destination name the move outright; it must still
          // be legal, as every move this reader returns is, and move the
          // piece a letter names ("Nb1d2" is no bishop move).
          if (fNamedPiece && PieceType(pos->rgSquare[cFrom].pPiece) != uType) return MOVE{0};
          mv = BuildMove(pos, cFrom, cTo, EMPTY);
          if (!mv.IsNull() && (!IsLegal(pos, mv) || (fCaptureMark && !mv.IsCapture()))) return MOVE{0};
          break;
        }
        const COOR cTo = SquareFromText(p);
        PIECE pPromoted = EMPTY;
        const char* pEnd = p + 2;
        if (*pEnd != '\0' && strchr("NBRQ", *pEnd) != nullptr) {
          const PIECE uPromotedType = static_cast<PIECE>(strchr(g_szSanPieces, *pEnd) - g_szSanPieces) + 1;
          pPromoted = MakePiece(uPromotedType, pos->uToMove);
          pEnd++;
        }
        // Nothing but the marks stripped above may follow ("Nf3zz" is no
        // move).
        if (*pEnd != '\0') return MOVE{0};
        SAN_CAPTURE eCapture = fCaptureMark ? SAN_CAPTURE_CLAIMED : SAN_CAPTURE_ANY;
        if (uType == PAWN) {
          // A push names only its destination; a capture its file, "x"
          // and the destination ("dxe4", never "de4" or "d3xe4").
          if (fCaptureMark ? (iFileHint < 0 || iRankHint >= 0) : (iFileHint >= 0 || iRankHint >= 0)) {
            return MOVE{0};
          }
          eCapture = fCaptureMark ? SAN_CAPTURE_CLAIMED : SAN_CAPTURE_NONE;
        }
        const COOR cFrom = FindUniqueOrigin(pos, uType, cTo, pPromoted, iFileHint, iRankHint, eCapture);
        if (cFrom == ILLEGAL_COORD) return MOVE{0};
        mv = BuildMove(pos, cFrom, cTo, pPromoted);
        break;
      }
      if (*p >= 'a' && *p <= 'h') {
        iFileHint = *p - 'a';
      } else if (*p >= 'A' && *p <= 'H') {
        iFileHint = *p - 'A';
      } else if (*p >= '1' && *p <= '8') {
        iRankHint = '8' - *p;
      } else {
        return MOVE{0};
      }
    }
  }
  if (mv.IsNull()) return mv;
  if (InCheck(pos, pos->uToMove)) mv.uMove |= MOVE_FLAG_ESCAPE;
  return mv;
}

SAN_TEXT MoveToSan(MOVE mv, const POSITION* pos) {
  SAN_TEXT san;
  const SAN_TEXT illegal = {"ILLEGAL"};
  const char* szCheck = mv.IsChecking() ? "+" : "";
  const PIECE pMoved = mv.pMoved();
  if (IsKing(pMoved) && mv.IsSpecial()) {
    const CASTLE_MOVE& castle = CastleByKingTarget(mv.cTo());
    if (castle.cKingTo != mv.cTo()) return illegal;
    snprintf(san.sz, sizeof(san.sz), IsLongCastle(castle.cKingTo) ? "O-O-O%s" : "O-O%s", szCheck);
    return san;
  }
  const char cFromFile = static_cast<char>('a' + FileOf(mv.cFrom()));
  const char cFromRank = static_cast<char>('0' + RankOf(mv.cFrom()));
  const char cToFile = static_cast<char>('a' + FileOf(mv.cTo()));
  const char cToRank = static_cast<char>('0' + RankOf(mv.cTo()));
  const char* szCapture = mv.IsCapture() ? "x" : "";
  // Only the low 16 bits are compared, so differences in the higher bits, such as flags the reader
  // does not set, do not reject a text.
  auto ReadsBack = [&]() {
    const MOVE back = ParseSanMove(san.sz, pos);
    return !back.IsNull() && (back.uMove & 0xFFFF) == (mv.uMove & 0xFFFF);
  };

  if (IsPawn(pMoved)) {
    char szPromotion[3] = "";
    if (mv.IsPromotion()) {
      szPromotion[0] = '=';
      szPromotion[1] = g_szPieceLetters[6 + PieceType(mv.pPromoted())];
    }
    if (mv.IsCapture()) {
      snprintf(san.sz, sizeof(san.sz), "%cx%c%c%s%s", cFromFile, cToFile, cToRank, szPromotion,
               szCheck);
    } else {
      snprintf(san.sz, sizeof(san.sz), "%c%c%s%s", cToFile, cToRank, szPromotion, szCheck);
    }
    // No longer form is needed: a push has one possible origin, and a capture names its file,
    // which leaves one origin for a given target.
    return ReadsBack() ? san : illegal;
  }

  const char cPiece = g_szPieceLetters[6 + PieceType(pMoved)];
  // With knights on b8 and f6, "Nd7" is ambiguous and "Nbd7" is chosen. With knights on b8 and b6
  // the file does not help either, and "N8d7" is chosen.
  snprintf(san.sz, sizeof(san.sz), "%c%s%c%c%s", cPiece, szCapture, cToFile, cToRank, szCheck);
  if (ReadsBack()) return san;
  snprintf(san.sz, sizeof(san.sz), "%c%c%s%c%c%s", cPiece, cFromFile, szCapture, cToFile,
           cToRank, szCheck);
  if (ReadsBack()) return san;
  snprintf(san.sz, sizeof(san.sz), "%c%c%s%c%c%s", cPiece, cFromRank, szCapture, cToFile,
           cToRank, szCheck);
  if (ReadsBack()) return san;
  snprintf(san.sz, sizeof(san.sz), "%c%c%c%s%c%c%s", cPiece, cFromFile, cFromRank, szCapture,
           cToFile, cToRank, szCheck);
  if (ReadsBack()) return san;
  return illegal;
}

SAN_TEXT MoveToSanWithCheckMark(MOVE mv, const POSITION* pos) {
  const char* szMark = "";
  SEARCHER_THREAD_CONTEXT* ctx = ScratchSearcherContext(pos);
  const MOVE made = MakeGeneratedMove(ctx, mv);
  if (made.IsNull()) return SAN_TEXT{"ILLEGAL"};
  // After the move the side to move is the opponent, so this asks whether the move gives check.
  if (InCheck(&ctx->sPosition, ctx->sPosition.uToMove)) {
    GenerateMoves(ctx, MOVE{0}, GENERATE_ESCAPES);
    bool fEscapes = false;
    VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS&) {
      fEscapes = true;
      // One legal reply settles that it is not mate, so the visit stops there.
      return false;
    });
    szMark = fEscapes ? "+" : "#";
  }
  // Must come before MoveToSan, whose read-back takes the same scratch context.
  UnmakeMove(ctx, made);
  // The checking flag is cleared so that MoveToSan adds no "+" of its own; otherwise the mark
  // appended below would give "++" or "+#".
  SAN_TEXT san = MoveToSan(MOVE{mv.uMove & ~MOVE_FLAG_CHECKING}, pos);
  const size_t uLength = strlen(san.sz);
  snprintf(san.sz + uLength, sizeof(san.sz) - uLength, "%s", szMark);
  return san;
}
