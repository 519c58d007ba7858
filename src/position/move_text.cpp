// Coordinate notation: writing, the token classifier and the reader.  The
// readers take any text (empty, very long, non-ASCII) and print nothing.
#include <cstring>

#include "base/text.h"
#include "position/board.h"
#include "position/castle.h"
#include "position/data.h"
#include "position/move.h"

namespace {

constexpr char g_szDecorations[] = "?!x+#-=\r\n";
constexpr char g_szPromotionLetters[] = "nbrq";  // knight .. queen

bool IsFileLetter(char ch) { return AsciiLower(ch) >= 'a' && AsciiLower(ch) <= 'h'; }
bool IsRankDigit(char ch) { return ch >= '1' && ch <= '8'; }
bool IsSanPiece(char ch) { return ch != '\0' && strchr(g_szSanPieces, ch) != nullptr; }

// True when the text begins with "OO" (either case) or "00".
bool BeginsWithCastle(const char* sz) {
  return (sz[0] == '0' && sz[1] == '0') || (AsciiLower(sz[0]) == 'o' && AsciiLower(sz[1]) == 'o');
}

// 2 for the whole text "OO" or "00" (either case), 3 for "OOO" or "000",
// else 0.
int CastleTextLength(const char* sz) {
  if (!BeginsWithCastle(sz)) return 0;
  if (sz[2] == '\0') return 2;
  if (AsciiLower(sz[2]) == AsciiLower(sz[1]) && sz[3] == '\0') return 3;
  return 0;
}

// The text begins with the two squares, as in "e1g1" (lower case).
bool NamesSquares(const char* sz, COOR cFrom, COOR cTo) {
  const SQUARE_TEXT from = SquareText(cFrom), to = SquareText(cTo);
  return strncmp(sz, from.sz, 2) == 0 && strncmp(sz + 2, to.sz, 2) == 0;
}

}  // namespace

MOVE_TEXT MoveToCoordinate(MOVE mv) {
  MOVE_TEXT text;
  if (mv.IsNull()) return text;
  char chPromotion = '\0';
  if (mv.pPromoted() != EMPTY) {
    const PIECE uType = PieceType(mv.pPromoted());
    if (uType < KNIGHT || uType > QUEEN) return text;
    // Lower case, as interfaces write and expect it ("e7e8q").
    chPromotion = g_szPieceLetters[uType];
  }
  text.sz[0] = static_cast<char>('a' + FileOf(mv.cFrom()));
  text.sz[1] = static_cast<char>('0' + RankOf(mv.cFrom()));
  text.sz[2] = static_cast<char>('a' + FileOf(mv.cTo()));
  text.sz[3] = static_cast<char>('0' + RankOf(mv.cTo()));
  text.sz[4] = chPromotion;
  return text;
}

STRIPPED_TEXT StripDecorations(const char* szText) {
  STRIPPED_TEXT text;
  size_t uKept = 0;
  for (const char* p = szText; *p != '\0' && uKept < MAX_STRIPPED_CHARS; p++) {
    if (strchr(g_szDecorations, *p) == nullptr) text.sz[uKept++] = *p;
  }
  return text;
}

COOR SquareFromText(const char* szText) {
  return MakeSquare(static_cast<ULONG>('8' - szText[1]), static_cast<ULONG>(AsciiLower(szText[0]) - 'a'));
}

FLAG IsSquareText(const char* szText) {
  return IsFileLetter(szText[0]) && IsRankDigit(szText[1]);
}

ULONG LooksLikeMove(const char* szText) {
  const STRIPPED_TEXT stripped = StripDecorations(szText);
  const char* sz = stripped.sz;
  const size_t uLength = strlen(sz);
  if (uLength < 2 || uLength > 7) return NOT_MOVE_TEXT;
  if (BeginsWithCastle(sz)) return MOVE_TEXT_SAN;
  // Coordinate moves come in lower case from the interface; a capital
  // piece letter is SAN, never a file ("B1d2" is a bishop move).
  if (IsSquareText(sz) && !IsSanPiece(sz[0])) {
    if (IsSquareText(sz + 2)) return MOVE_TEXT_COORDINATE;
    if (uLength == 2) return MOVE_TEXT_SAN;
  }
  // A disambiguating file or rank before the destination ("exd5" stripped
  // to "ed5", "1e2").
  if ((IsFileLetter(sz[0]) || IsRankDigit(sz[0])) && IsSquareText(sz + 1)) return MOVE_TEXT_SAN;
  if (IsSanPiece(sz[0])) {
    if (IsSquareText(sz + 1)) return MOVE_TEXT_SAN;
    if ((IsFileLetter(sz[1]) || IsRankDigit(sz[1])) && IsSquareText(sz + 2)) return MOVE_TEXT_SAN;
  }
  if (uLength == 3 && IsSquareText(sz) && IsSanPiece(sz[2])) return MOVE_TEXT_SAN;
  return NOT_MOVE_TEXT;
}

MOVE ParseCoordinateMove(const char* szText, const POSITION* pos) {
  STRIPPED_TEXT stripped = StripDecorations(szText);
  for (char& ch : stripped.sz) ch = AsciiLower(ch);
  const char* sz = stripped.sz;
  const ULONG uSide = pos->uToMove;
  const bool fInCheck = InCheck(pos, uSide) != 0;

  // Castling: "OO"/"OOO" for the side to move, or the squares of its own
  // king at home and a castling destination ("e1g1" only for white with
  // its king on e1).  Otherwise such squares are an ordinary king move.
  const int iCastle = CastleTextLength(sz);
  bool fKingSide = iCastle == 2;
  bool fQueenSide = iCastle == 3;
  for (const CASTLE_MOVE& castle : g_CastleMoves) {
    if (castle.uColor != uSide || !NamesSquares(sz, castle.cKingFrom, castle.cKingTo)) continue;
    if (pos->rgSquare[castle.cKingFrom].pPiece != MakePiece(KING, castle.uColor)) continue;
    (IsLongCastle(castle.cKingTo) ? fQueenSide : fKingSide) = true;
  }
  if (fKingSide || fQueenSide) {
    // Nothing may follow the king's squares: "e1g1q" is no move.
    if (iCastle == 0 && sz[4] != '\0') return MOVE{};
    const CASTLE_MOVE& castle = CastleMove(uSide, !fKingSide);
    if ((pos->bvCastleInfo & castle.bvRight) == 0) return MOVE{};
    return castle.mv;
  }

  if (!IsSquareText(sz) || !IsSquareText(sz + 2)) return MOVE{};
  const COOR cFrom = SquareFromText(sz);
  const COOR cTo = SquareFromText(sz + 2);
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  const PIECE pTarget = pos->rgSquare[cTo].pPiece;
  if (pMoved == EMPTY || PieceColor(pMoved) != uSide) return MOVE{};
  if (pTarget != EMPTY && PieceColor(pTarget) == uSide) return MOVE{};

  const ULONG uEscape = fInCheck ? MOVE_FLAG_ESCAPE : 0;
  // A promotion letter, or anything else, after the squares of a piece's
  // move makes the text no move ("g1f3q" is not Nf3).
  if (!IsPawn(pMoved)) {
    if (sz[4] != '\0') return MOVE{};
    return MakeMoveValue(cFrom, cTo, pMoved, pTarget, EMPTY, uEscape);
  }

  if (sz[4] != '\0') {
    if (sz[5] != '\0') return MOVE{};
    const ULONG uLastRow = uSide == WHITE ? 0 : 7;
    const char* pLetter = strchr(g_szPromotionLetters, sz[4]);
    if (RowOf(cTo) != uLastRow || pLetter == nullptr) return MOVE{};
    const PIECE uType = KNIGHT + static_cast<PIECE>(pLetter - g_szPromotionLetters);
    const PIECE pPromoted = MakePiece(uType, uSide);
    return MakeMoveValue(cFrom, cTo, pMoved, pTarget, pPromoted, uEscape | MOVE_FLAG_SPECIAL);
  }
  if (cTo == pos->cEpSquare) {
    // The captured pawn stands behind the destination, on the mover's side.
    // (A record that was never set up has en-passant square a8, whose
    // "behind" for black lies off the board.)
    const COOR cBehind = EnPassantVictim(cTo, uSide);
    const PIECE pCaptured = IsOnBoard(cBehind) ? pos->rgSquare[cBehind].pPiece : EMPTY;
    return MakeMoveValue(cFrom, cTo, pMoved, pCaptured, EMPTY, MOVE_FLAG_SPECIAL);
  }
  if (RowOf(cFrom) == RowOf(cTo) + 2 || RowOf(cTo) == RowOf(cFrom) + 2) {
    return MakeMoveValue(cFrom, cTo, pMoved, pTarget, EMPTY, MOVE_FLAG_SPECIAL);
  }
  return MakeMoveValue(cFrom, cTo, pMoved, pTarget, EMPTY, uEscape);
}
