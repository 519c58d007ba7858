// Text displays of pieces and boards.
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "position/board.h"
#include "position/castle.h"
#include "position/fen.h"

PIECE_TEXT PieceText(PIECE p) {
  PIECE_TEXT text;
  // Valid piece codes run from 2 to 13, so the test also keeps the letter lookup below to real
  // piece types.
  if (p < 2 || p > 13) {
    CopyText(text.sz, sizeof(text.sz), "??");
    return text;
  }
  text.sz[0] = PieceColor(p) == WHITE ? '.' : '*';
  const char cLetter = g_szDisplayPieces[PieceType(p)];
  text.sz[1] = PieceColor(p) == WHITE ? AsciiUpper(cLetter) : cLetter;
  return text;
}

CASTLE_TEXT CastleText(BITV bvCastle) {
  CASTLE_TEXT text;
  char* p = text.sz;
  // The dash excludes any letter: with all four low bits clear, the loop finds no right to add.
  // White short plus black long gives "Kq".
  if ((bvCastle & 15) == 0) *p++ = '-';
  for (const CASTLE_MOVE& castle : g_CastleMoves) {
    if (bvCastle & castle.bvRight) *p++ = castle.chFen;
  }
  return text;
}

BOARD_TEXT DrawBoard(const POSITION* pos) {
  BOARD_TEXT board;
  static constexpr char szRule[] = "   +---------------------------------------+\n";
  size_t uUsed = 0;
  auto Append = [&](const char* szText) {
    size_t uLen = strlen(szText);
    // Text that would overflow is cut, keeping one byte for the terminator. uUsed thus stays below
    // the buffer size and the subtraction cannot wrap.
    if (uUsed + uLen >= sizeof(board.sz)) uLen = sizeof(board.sz) - 1 - uUsed;
    memcpy(board.sz + uUsed, szText, uLen);
    uUsed += uLen;
    board.sz[uUsed] = '\0';
  };
  char szCell[32];
  Append("    0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07\n");
  Append(szRule);
  for (ULONG uRow = 0; uRow < 8; uRow++) {
    snprintf(szCell, sizeof(szCell), " %u |", 8 - uRow);
    Append(szCell);
    for (ULONG uFile = 0; uFile < 8; uFile++) {
      const PIECE p = pos->rgSquare[MakeSquare(uRow, uFile)].pPiece;
      // a8 (0 + 0) is light, a1 (7 + 0) dark.
      const bool fLight = ((uRow + uFile) & 1) == 0;
      if (p != EMPTY) {
        // Every cell, occupied or empty, is five characters wide, which keeps the columns under
        // the ruler.
        snprintf(szCell, sizeof(szCell), fLight ? " %2s |" : ":%2s:|", PieceText(p).sz);
      } else {
        snprintf(szCell, sizeof(szCell), "%s", fLight ? "    |" : "::::|");
      }
      Append(szCell);
    }
    // Row and column labels add up to the square's index: 0x30 and 0x04 give 0x34, e5.
    snprintf(szCell, sizeof(szCell), " 0x%x0\n", uRow);
    Append(szCell);
  }
  Append(szRule);
  Append("     A    B    C    D    E    F    G    H\n\n");
  return board;
}
