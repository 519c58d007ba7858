// Text displays of pieces and boards.
#include <cstdio>
#include <cstring>

#include "position/board.h"
#include "position/fen.h"

const char* PieceText(PIECE p) {
  static char szBuffer[3];
  if (p < 2 || p > 13) return "??";
  szBuffer[0] = PieceColor(p) == WHITE ? '.' : '*';
  char cLetter = g_szDisplayPieces[PieceType(p)];
  szBuffer[1] = PieceColor(p) == WHITE ? static_cast<char>(cLetter - 'a' + 'A') : cLetter;
  szBuffer[2] = '\0';
  return szBuffer;
}

const char* CastleText(BITV bvCastle) {
  static char szBuffer[5];
  if ((bvCastle & 15) == 0) return "-";
  char* p = szBuffer;
  if (bvCastle & CASTLE_WHITE_SHORT) *p++ = 'K';
  if (bvCastle & CASTLE_WHITE_LONG) *p++ = 'Q';
  if (bvCastle & CASTLE_BLACK_SHORT) *p++ = 'k';
  if (bvCastle & CASTLE_BLACK_LONG) *p++ = 'q';
  *p = '\0';
  return szBuffer;
}

const char* DrawBoard(const POSITION* pos) {
  static char szBuffer[2048];
  static const char szRule[] = "   +---------------------------------------+\n";
  size_t uUsed = 0;
  auto Append = [&](const char* szText) {
    size_t uLen = strlen(szText);
    if (uUsed + uLen >= sizeof(szBuffer)) uLen = sizeof(szBuffer) - 1 - uUsed;
    memcpy(szBuffer + uUsed, szText, uLen);
    uUsed += uLen;
    szBuffer[uUsed] = '\0';
  };
  char szCell[32];
  Append("    0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07\n");
  Append(szRule);
  for (ULONG uRow = 0; uRow < 8; uRow++) {
    snprintf(szCell, sizeof(szCell), " %u |", 8 - uRow);
    Append(szCell);
    for (ULONG uFile = 0; uFile < 8; uFile++) {
      const PIECE p = pos->rgSquare[MakeSquare(uRow, uFile)].pPiece;
      const bool fLight = ((uRow + uFile) & 1) == 0;
      if (p != EMPTY) {
        snprintf(szCell, sizeof(szCell), fLight ? " %2s |" : ":%2s:|", PieceText(p));
      } else {
        snprintf(szCell, sizeof(szCell), "%s", fLight ? "    |" : "::::|");
      }
      Append(szCell);
    }
    snprintf(szCell, sizeof(szCell), " 0x%x0\n", uRow);
    Append(szCell);
  }
  Append(szRule);
  Append("     A    B    C    D    E    F    G    H\n\n");
  return szBuffer;
}
