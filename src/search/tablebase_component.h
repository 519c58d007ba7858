// The tablebase access component: the six operations through which the
// engine reads endgame tablebase files.  What lies behind them (file
// format, decompression, cache, index calculation, table numbers) is the
// component's own; the engine installs one (the library wrapper by
// default) and tests put fakes in its place.
//
// A position is described to the component by piece counts and squares:
//   counts[10]: white pawns, knights, bishops, rooks, queens, then black's;
//   a square array of 16 entries per colour: entries 3t .. 3t + 2 hold the
//   squares of the colour's pieces of kind t (0 pawn .. 4 queen) in list
//   order, entry 15 its king, all others 0;
//   squares numbered a1 = 0, b1 = 1, ..., h8 = 63; the en-passant square in
//   the same numbering, or TB_NO_EN_PASSANT.
//
// The engine calls every operation under its tablebase lock, one at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "chess.h"

constexpr ULONG TB_COUNTS = 10;
constexpr ULONG TB_SQUARES = 16;
constexpr ULONG TB_KING_SLOT = 15;
constexpr ULONG TB_NO_EN_PASSANT = 127;

// Values TbValue gives, for the side to move:
//   TB_NO_INFORMATION  the data is missing or unreadable;
//   0                  a draw;
//   v > 0              the side to move mates in 65533 - 2v plies;
//   v < 0              the side to move is mated in 65532 + 2v plies.
constexpr INT TB_NO_INFORMATION = 32767;

// Turns the two square arrays (first the colour stored as white, then the
// other), the en-passant square and the exchanged-colours flag into the
// index of a position in one table.
typedef UINT64 (*TB_INDEX_FUNCTION)(const ULONG* pFirst, const ULONG* pSecond, ULONG uEpSquare, FLAG fExchanged);

class TABLEBASE_COMPONENT {
 public:
  virtual ~TABLEBASE_COMPONENT() = default;

  // Registers the tables in the directories of szPaths (separated by ";"),
  // replacing any earlier registration; an empty list registers none.
  // Returns the largest number of men (kings included) of the tables
  // found, 0 if none.
  virtual INT TbInitialize(const char* szPaths) = 0;
  // The component keeps a cache of uBytes in memory of its own; 0 releases
  // it.
  virtual void TbSetCache(size_t uBytes) = 0;
  // 0 when no table holds this material; a positive table number when the
  // table stores it in the order given (white's men first); the negated
  // number when the table stores it with the colours exchanged.
  virtual INT TbFindTable(const ULONG rgCounts[TB_COUNTS]) = 0;
  // Nonzero when the data of table iTable (positive) for the side flag is
  // present; the side flag is 1 when the colour stored second is to move.
  virtual FLAG TbIsAvailable(INT iTable, ULONG uSide) = 0;
  virtual TB_INDEX_FUNCTION TbIndexFunction(INT iTable, ULONG uSide) = 0;
  virtual INT TbValue(INT iTable, ULONG uSide, UINT64 u64Index) = 0;
};

// The component the engine starts with: the Gaviota library wrapper when
// the library was there at build time, else one that never finds a table.
TABLEBASE_COMPONENT* DefaultTablebaseComponent();

// Calls fn(directory) for every non-empty entry of a ";"-separated list.
template <class FN>
void ForEachTablebaseDirectory(std::string_view sPaths, FN fn) {
  while (!sPaths.empty()) {
    const size_t u = sPaths.find(';');
    const std::string_view sDir = sPaths.substr(0, u);
    if (!sDir.empty()) fn(sDir);
    if (u == std::string_view::npos) break;
    sPaths.remove_prefix(u + 1);
  }
}
