// FEN reading and writing.
//
// FEN text is the engine's main outside input (setboard, position lines,
// scripts, stored take-back positions), so the reader forgives untidy text
// with a message and a repair, and refuses text that would not fit the
// board or the piece lists.  It builds into a local record and copies it
// out only on success: a refused text leaves the caller's position as it
// was.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "position/fen.h"

#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "position/board.h"
#include "position/castle.h"
#include "position/sig.h"

namespace {

constexpr size_t FEN_TEXT_CAPACITY = 128;
constexpr ULONG MAX_PAWNS = 8;
constexpr ULONG MAX_NON_KING_PIECES = 15;  // slot 0 of the 16 is the king's
constexpr ULONG MAX_COUNTER = 999999999;   // nine digits: the text always fits

const char* ColorName(ULONG uColor) { return uColor == WHITE ? "white" : "black"; }

// Splits on white space only.  The command dispatcher's splitter also
// keeps quoted and braced text together, but no FEN field contains quotes
// or braces, so a plain split reads the same fields; and every field is
// taken (the dispatcher stops at 32 words, more than any FEN line has).  A
// line feed is white space here, so no field ever contains one.
std::vector<std::string_view> SplitFields(std::string_view sText) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < sText.size()) {
    while (i < sText.size() && IsBlank(sText[i])) i++;
    const size_t uStart = i;
    while (i < sText.size() && !IsBlank(sText[i])) i++;
    if (i > uStart) fields.push_back(sText.substr(uStart, i - uStart));
  }
  return fields;
}

// A move counter field: decimal digits and nothing else (an EPD operation
// such as "bm" or "12;" is none), saturated far beyond any real game.
bool ReadCounter(std::string_view sField, ULONG* puValue) {
  uint64_t u64Value = 0;
  if (sField.empty() || ReadUnsignedDecimal(sField, &u64Value) != sField.size()) return false;
  *puValue = u64Value > MAX_COUNTER ? MAX_COUNTER : static_cast<ULONG>(u64Value);
  return true;
}

// Piece placement of the board field.  Returns false (after printing why)
// for text the record cannot hold; the caller then gives up.
bool ReadBoard(POSITION* pos, std::string_view sBoard) {
  ULONG uRow = 0;
  ULONG uColumn = 0;  // squares of the current row used so far
  ULONG uPieces[2] = {0, 0};  // non-king pieces placed per colour
  bool fKing[2] = {false, false};

  for (const char ch : sBoard) {
    const COOR f = 16 * uRow + uColumn;
    if (f >= 128) {
      Trace("FenToPosition: Ignoring extra piece/board information.\n");
      break;
    }
    const char* pLetter = ch != '\0' ? strchr(g_szFenPieces, ch) : nullptr;
    if (pLetter != nullptr) {
      // A ninth square in a row would lie in the off-board half of the 0x88
      // array, where nothing may ever stand.
      if (uColumn >= 8) {
        Trace("FenToPosition: Refusing rank %u, it holds more than eight squares.\n", 8 - uRow);
        return false;
      }
      const PIECE p = static_cast<PIECE>(pLetter - g_szFenPieces) + 2;
      const ULONG c = PieceColor(p);
      ULONG uSlot;
      if (IsPawn(p)) {
        // Every routine that steps from a pawn (its moves, its attacks, the
        // pawn analysis) relies on pawns standing between ranks 2 and 7.
        if (uRow == 0 || uRow == 7) {
          Trace("FenToPosition: Refusing a pawn on rank %u.\n", 8 - uRow);
          return false;
        }
        if (pos->uPawnCount[c] == MAX_PAWNS) {
          Trace("FenToPosition: Refusing more than %u %s pawns.\n", MAX_PAWNS, ColorName(c));
          return false;
        }
        uSlot = pos->uPawnCount[c]++;
        pos->cPawns[c][uSlot] = f;
        pos->uPawnMaterial[c] += VALUE_PAWN;
      } else {
        if (IsKing(p)) {
          if (fKing[c]) {
            Trace("_FenToPosition: I can't handle positions with more than one king, sorry.\n");
            return false;
          }
          fKing[c] = true;
          uSlot = 0;
        } else {
          if (uPieces[c] == MAX_NON_KING_PIECES) {
            Trace("FenToPosition: Refusing more than %u %s pieces (king included).\n",
                  MAX_NON_KING_PIECES + 1, ColorName(c));
            return false;
          }
          uSlot = 1 + uPieces[c]++;
          if (IsBishop(p)) pos->uWhiteSqBishopCount[c] += g_IsWhiteSquare[f];
        }
        pos->cNonPawns[c][uSlot] = f;
        pos->uNonPawnCount[c][PieceType(p)]++;
        pos->uNonPawnMaterial[c] += PieceValue(p);
      }
      pos->rgSquare[f] = {p, uSlot};
      uColumn++;
    } else if (ch == '-' || isdigit(static_cast<unsigned char>(ch))) {
      uColumn += ch == '-' ? 1 : static_cast<ULONG>(ch - '0');
      if (uColumn > 8) {
        Trace("FenToPosition: Refusing rank %u, it holds more than eight squares.\n", 8 - uRow);
        return false;
      }
    } else if (ch == '/' || ch == '\\') {
      uRow++;
      uColumn = 0;
    } else {
      Trace("FenToPosition: Ignoring bad piece '%c' in FEN information.\n", ch);
    }
  }

  bool fMissingKing = false;
  for (ULONG c : {BLACK, WHITE}) {
    pos->uNonPawnCount[c][0] = uPieces[c] + (fKing[c] ? 1 : 0);
    if (fKing[c]) continue;
    fMissingKing = true;
    // Without a king, slot 0 would stay empty while the last piece sat
    // beyond the count.  Moving that piece into slot 0 keeps every valid
    // slot pointing at a real piece, so list walkers stay on the board.
    if (uPieces[c] > 0) {
      const COOR cLast = pos->cNonPawns[c][uPieces[c]];
      pos->cNonPawns[c][0] = cLast;
      pos->cNonPawns[c][uPieces[c]] = ILLEGAL_COORD;
      pos->rgSquare[cLast].uIndex = 0;
    }
  }
  if (fMissingKing) Trace("FenToPosition: Warning, missing king location.\n");
  return true;
}

ULONG ReadSideToMove(std::string_view sField) {
  for (const char ch : sField) {
    if (AsciiUpper(ch) == 'W' || ch == '-') return WHITE;
    if (AsciiUpper(ch) == 'B') return BLACK;
    Trace("FenToPosition: Ignoring invalid side to move '%c'.\n", ch);
  }
  Trace("FenToPosition: Never figured out a side to move, defaulting to WHITE to move.\n");
  return WHITE;
}

// A right is kept only while its king and rook stand at home; anything else
// is dropped without a word.
BITV ReadCastling(const POSITION* pos, std::string_view sField) {
  BITV bvRights = 0;
  for (const char ch : sField) {
    if (ch == '-') continue;
    const CASTLE_MOVE* pCastle = nullptr;
    for (const CASTLE_MOVE& castle : g_CastleMoves) {
      if (castle.chFen == ch) pCastle = &castle;
    }
    if (pCastle == nullptr) {
      Trace("FenToPosition: Ignoring invalid castling option character '%c'.\n", ch);
      continue;
    }
    if (pos->rgSquare[pCastle->cKingFrom].pPiece == MakePiece(KING, pCastle->uColor) &&
        pos->rgSquare[pCastle->cRookFrom].pPiece == MakePiece(ROOK, pCastle->uColor)) {
      bvRights |= pCastle->bvRight;
    }
  }
  return bvRights;
}

// The en-passant square is kept only where a pawn of the side to move could
// capture onto it, and only when the board shows the double push that made
// it: the square on the rank the side to move captures onto (rank 6 for
// white, rank 3 for black), empty, the opponent's pawn just beyond it and
// that pawn's starting square empty.  Anything else would let the generator
// produce a capture that removes a pawn that is not there.
COOR ReadEnPassant(const POSITION* pos, std::string_view sField) {
  if (sField[0] == '-') return ILLEGAL_COORD;
  // The square is read from the first two characters, lower-cased; the
  // messages quote them (a one-character field quotes just that one).
  const char szQuoted[3] = {AsciiLower(sField[0]), sField.size() > 1 ? AsciiLower(sField[1]) : '\0', '\0'};
  const int iFile = szQuoted[0] - 'a';
  const int iRow = '8' - szQuoted[1];
  if (iFile < 0 || iFile > 7 || (iRow != 2 && iRow != 5)) {
    Trace("FenToPosition: Ignoring bogus enpassant coord '%s'\n", szQuoted);
    return ILLEGAL_COORD;
  }
  const COOR cEp = MakeSquare(static_cast<ULONG>(iRow), static_cast<ULONG>(iFile));
  // White captures onto it from one row nearer rank 1 (higher indices),
  // black from one row nearer rank 8.
  const bool fWhite = pos->uToMove == WHITE;
  const PIECE pCapturer = fWhite ? WHITE_PAWN : BLACK_PAWN;
  const PIECE pPushed = fWhite ? BLACK_PAWN : WHITE_PAWN;
  const COOR cPushed = EnPassantVictim(cEp, pos->uToMove);
  const COOR cStart = cEp + PawnForward(pos->uToMove);
  const bool fPushShown = iRow == (fWhite ? 2 : 5) && pos->rgSquare[cEp].pPiece == EMPTY &&
                          pos->rgSquare[cPushed].pPiece == pPushed && pos->rgSquare[cStart].pPiece == EMPTY;
  for (const int iOffset : {15, 17}) {
    if (!fPushShown) break;
    const COOR cFrom = fWhite ? cEp + iOffset : cEp - iOffset;
    if (IsOnBoard(cFrom) && pos->rgSquare[cFrom].pPiece == pCapturer) return cEp;
  }
  Trace("FenToPosition: Ignoring bogus en-passant coordinate '%s'\n", szQuoted);
  return ILLEGAL_COORD;
}

// Writes the FEN of pos into a buffer of FEN_TEXT_CAPACITY.  The longest
// possible text (64 squares, 7 separators, every right, two counters of
// ten digits) stays well inside it.
void FormatFen(const POSITION* pos, ULONG uFullMove, char (&szFen)[FEN_TEXT_CAPACITY]) {
  char* p = szFen;
  for (ULONG uRow = 0; uRow < 8; uRow++) {
    ULONG uEmpty = 0;
    for (ULONG uFile = 0; uFile < 8; uFile++) {
      const PIECE pPiece = pos->rgSquare[MakeSquare(uRow, uFile)].pPiece;
      if (pPiece == EMPTY) {
        uEmpty++;
        continue;
      }
      if (uEmpty) *p++ = static_cast<char>('0' + uEmpty);
      uEmpty = 0;
      const char chLetter = g_szPieceLetters[PieceType(pPiece) & 7];
      *p++ = PieceColor(pPiece) == WHITE ? AsciiUpper(chLetter) : chLetter;
    }
    if (uEmpty) *p++ = static_cast<char>('0' + uEmpty);
    if (uRow < 7) *p++ = '/';
  }
  *p = '\0';
  const size_t uUsed = static_cast<size_t>(p - szFen);
  snprintf(p, FEN_TEXT_CAPACITY - uUsed, " %c %s %s %u %u", pos->uToMove == WHITE ? 'w' : 'b',
           CastleText(pos->bvCastleInfo).sz, SquareText(pos->cEpSquare).sz, pos->uFifty,
           uFullMove == 0 ? 1 : uFullMove);
}

}  // namespace

FLAG FenToPosition(POSITION* pos, const char* szFen, ULONG* puFullMove) {
  const std::vector<std::string_view> fields = SplitFields(szFen ? szFen : "");
  if (fields.size() < 4) return FALSE;

  POSITION P{};
  for (ULONG c : {BLACK, WHITE}) {
    for (COOR& cSlot : P.cPawns[c]) cSlot = ILLEGAL_COORD;
    for (COOR& cSlot : P.cNonPawns[c]) cSlot = ILLEGAL_COORD;
  }
  if (!ReadBoard(&P, fields[0])) return FALSE;
  P.uToMove = ReadSideToMove(fields[1]);
  P.bvCastleInfo = ReadCastling(&P, fields[2]);
  P.cEpSquare = ReadEnPassant(&P, fields[3]);
  // Standard FEN ends in the half-move clock and the full-move number;
  // EPD puts operations there instead, which leave the clock at 0.
  ULONG uFullMove = 1;
  if (fields.size() > 4 && ReadCounter(fields[4], &P.uFifty) && fields.size() > 5) {
    ReadCounter(fields[5], &uFullMove);
  }
  if (uFullMove == 0) uFullMove = 1;
  P.u64NonPawnSig = ComputeSig(&P);
  P.u64PawnSig = ComputePawnSig(&P);
  const INT iWhite = static_cast<INT>(P.uPawnMaterial[WHITE] + P.uNonPawnMaterial[WHITE]);
  const INT iBlack = static_cast<INT>(P.uPawnMaterial[BLACK] + P.uNonPawnMaterial[BLACK]);
  P.iMaterialBalance[WHITE] = iWhite - iBlack;
  P.iMaterialBalance[BLACK] = iBlack - iWhite;
  *pos = P;
  if (puFullMove) *puFullMove = uFullMove;
  return TRUE;
}

char* PositionToFen(const POSITION* pos, ULONG uFullMove) {
  char szFen[FEN_TEXT_CAPACITY];
  FormatFen(pos, uFullMove, szFen);
  char* szCopy = static_cast<char*>(SystemAllocMemory(FEN_TEXT_CAPACITY));
  memcpy(szCopy, szFen, FEN_TEXT_CAPACITY);
  return szCopy;
}

std::string PositionToFenString(const POSITION* pos, ULONG uFullMove) {
  char szFen[FEN_TEXT_CAPACITY];
  FormatFen(pos, uFullMove, szFen);
  return szFen;
}

void DumpPosition(const POSITION* pos, FLAG fXboard, ULONG uFullMove) {
  const std::string sFen = PositionToFenString(pos, uFullMove);
  if (fXboard) {
    Trace("; PositionToFen(pos): %s\n", sFen.c_str());
  } else {
    Trace("FEN: %s\n\n", sFen.c_str());
    Trace("\n%s\n", DrawBoard(pos).sz);
  }
}
