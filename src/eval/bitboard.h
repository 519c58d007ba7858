// Bitboards of the pawn analysis and the fixed masks it reads.
//
// A bitboard is a set of squares in 64 bits: the 0x88 square s is bit
// row * 8 + file (bit 0 = a8, bit 63 = h1), so scanning from the lowest bit
// visits a8..h8, then a7..h7, down to rank 1.  The masks are built at
// compile time.
#pragma once

#include <array>
#include <bit>

#include "chess.h"

constexpr ULONG BitIndex(COOR c) { return RowOf(c) * 8 + FileOf(c); }
constexpr COOR SquareOfBit(ULONG uBit) { return MakeSquare(uBit >> 3, uBit & 7); }

// The lowest square of a non-empty bitboard, removed from it.
inline COOR PopLowestSquare(UINT64* pu64) {
  const ULONG uBit = static_cast<ULONG>(std::countr_zero(*pu64));
  *pu64 &= *pu64 - 1;
  return SquareOfBit(uBit);
}

namespace bitboard_detail {
constexpr UINT64 RowBits(int iRow) { return iRow < 0 || iRow > 7 ? 0 : UINT64{0xFF} << (8 * iRow); }
constexpr UINT64 FileBits(int iFile) {
  return iFile < 0 || iFile > 7 ? 0 : UINT64{0x0101010101010101} << iFile;
}
}  // namespace bitboard_detail

// The eight squares of a file.
inline constexpr std::array<UINT64, 8> g_FileMask = [] {
  std::array<UINT64, 8> a{};
  for (int f = 0; f < 8; f++) a[f] = bitboard_detail::FileBits(f);
  return a;
}();

// The squares of the files beside file f (one of them on files a and h).
inline constexpr std::array<UINT64, 8> g_NeighbourFileMask = [] {
  std::array<UINT64, 8> a{};
  for (int f = 0; f < 8; f++) a[f] = bitboard_detail::FileBits(f - 1) | bitboard_detail::FileBits(f + 1);
  return a;
}();

// The rows r - 1, r and r + 1 (those that exist).
inline constexpr std::array<UINT64, 8> g_RowBand = [] {
  std::array<UINT64, 8> a{};
  for (int r = 0; r < 8; r++) {
    a[r] = bitboard_detail::RowBits(r - 1) | bitboard_detail::RowBits(r) | bitboard_detail::RowBits(r + 1);
  }
  return a;
}();

// [colour][row]: the rows strictly between a pawn of that colour on the
// row and its promotion row, limited to rows 1..6 where pawns can stand;
// empty for a white pawn on row 1 and a black pawn on row 6.
inline constexpr std::array<std::array<UINT64, 8>, 2> g_FrontMask = [] {
  std::array<std::array<UINT64, 8>, 2> a{};
  for (int r = 0; r < 8; r++) {
    for (int x = 1; x <= 6; x++) {
      if (x > r) a[BLACK][r] |= bitboard_detail::RowBits(x);
      if (x < r) a[WHITE][r] |= bitboard_detail::RowBits(x);
    }
  }
  return a;
}();

// [colour][row]: the row itself and every row behind it from that colour's
// side (toward rank 1 for WHITE, toward rank 8 for BLACK).
inline constexpr std::array<std::array<UINT64, 8>, 2> g_LevelOrBehindMask = [] {
  std::array<std::array<UINT64, 8>, 2> a{};
  for (int r = 0; r < 8; r++) {
    for (int x = 0; x < 8; x++) {
      if (x <= r) a[BLACK][r] |= bitboard_detail::RowBits(x);
      if (x >= r) a[WHITE][r] |= bitboard_detail::RowBits(x);
    }
  }
  return a;
}();

// The lowest and highest squares of a non-empty bitboard.
inline COOR LowestSquare(UINT64 u64) { return SquareOfBit(static_cast<ULONG>(std::countr_zero(u64))); }
inline COOR HighestSquare(UINT64 u64) { return SquareOfBit(63 - static_cast<ULONG>(std::countl_zero(u64))); }

// a8 is light, so the light squares are those with row + file even.
constexpr UINT64 LIGHT_SQUARES = 0xAA55AA55AA55AA55;
constexpr bool IsLightSquare(COOR c) { return ((RowOf(c) + FileOf(c)) & 1) == 0; }
// The squares of c's colour.
constexpr UINT64 SquaresOfColourOf(COOR c) { return IsLightSquare(c) ? LIGHT_SQUARES : ~LIGHT_SQUARES; }
