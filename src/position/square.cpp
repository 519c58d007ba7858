/*
 * Fills the light-square table and names squares; the table reads all zero until
 * InitializeWhiteSquareTable has run.
 */
#include "position/board.h"

uint8_t g_IsWhiteSquare[128];

void InitializeWhiteSquareTable() {
  for (COOR c = 0; c < 128; c++) {
    // a1 (0x70) gives 1^0^1 = 0, h1 (0x77) gives 1^1^1 = 1.
    g_IsWhiteSquare[c] = IsOnBoard(c) ? static_cast<uint8_t>(((c >> 4) & 1) ^ (c & 1) ^ 1) : 0;
  }
}

SQUARE_TEXT SquareText(COOR c) {
  SQUARE_TEXT text;
  if (!IsOnBoard(c)) {
    text.sz[0] = '-';
    return text;
  }
  text.sz[0] = static_cast<char>('a' + FileOf(c));
  text.sz[1] = static_cast<char>('0' + RankOf(c));
  return text;
}
