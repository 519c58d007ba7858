// Square sets of the evaluation: one bit per square, the bit of the 0x88
// square c being row * 8 + file (bit 0 = a8, bit 63 = h1), so scanning from
// the lowest bit visits the squares in the order of their 0x88 numbers.
#pragma once

#include <array>
#include <bit>

#include "chess.h"

constexpr UINT64 SquareBit(COOR c) { return UINT64{1} << (RowOf(c) * 8 + FileOf(c)); }
constexpr COOR BitSquare(ULONG uBit) { return MakeSquare(uBit >> 3, uBit & 7); }

// The lowest and highest squares of a non-empty set.
inline COOR LowestSquare(UINT64 u64) { return BitSquare(std::countr_zero(u64)); }
inline COOR HighestSquare(UINT64 u64) { return BitSquare(63 - std::countl_zero(u64)); }

constexpr UINT64 FileMask(ULONG uFile) { return UINT64{0x0101010101010101} << uFile; }
constexpr UINT64 RowMask(ULONG uRow) { return UINT64{0xFF} << (uRow * 8); }

// The files left and right of uFile, those that exist.
constexpr UINT64 NeighbourFilesMask(ULONG uFile) {
  return (uFile > 0 ? FileMask(uFile - 1) : 0) | (uFile < 7 ? FileMask(uFile + 1) : 0);
}

// The rows a pawn of uColor on uRow still has to cross before it promotes,
// on rows 1 to 6 only (no pawn ever stands on rows 0 and 7).
constexpr UINT64 FrontRowsMask(ULONG uColor, ULONG uRow) {
  UINT64 u64 = 0;
  if (uColor == WHITE) {
    for (ULONG r = 1; r < uRow && r <= 6; r++) u64 |= RowMask(r);
  } else {
    for (ULONG r = uRow + 1; r <= 6; r++) u64 |= RowMask(r);
  }
  return u64;
}

// The same for every colour and row.
inline constexpr std::array<std::array<UINT64, 8>, 2> g_FrontRows = [] {
  std::array<std::array<UINT64, 8>, 2> rg{};
  for (ULONG c = BLACK; c <= WHITE; c++) {
    for (ULONG r = 0; r < 8; r++) rg[c][r] = FrontRowsMask(c, r);
  }
  return rg;
}();

// a8 is light, so the light squares are those with row + file even.
constexpr UINT64 LIGHT_SQUARES = 0xAA55AA55AA55AA55;
constexpr bool IsLightSquare(COOR c) { return ((RowOf(c) + FileOf(c)) & 1) == 0; }
constexpr UINT64 SquaresOfColourOf(COOR c) { return IsLightSquare(c) ? LIGHT_SQUARES : ~LIGHT_SQUARES; }
