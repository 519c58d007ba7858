#include <cstdio>

#include "position/board.h"

uint8_t g_IsWhiteSquare[128];

void InitializeWhiteSquareTable() {
  for (COOR c = 0; c < 128; c++) {
    g_IsWhiteSquare[c] = IsOnBoard(c) ? static_cast<uint8_t>(((c >> 4) & 1) ^ (c & 1) ^ 1) : 0;
  }
}

const char* SquareText(COOR c) {
  static char szBuffer[4];
  if (!IsOnBoard(c)) return "-";
  szBuffer[0] = static_cast<char>('a' + FileOf(c));
  szBuffer[1] = static_cast<char>('0' + RankOf(c));
  szBuffer[2] = '\0';
  return szBuffer;
}
