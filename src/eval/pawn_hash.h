// The pawn hash: each searcher context keeps one analysis per pawn
// structure (EvalPawns), direct-mapped, replaced whenever another key maps
// to the same entry.
//
// The analysis reads a little more than the pawns: the doubled-pawn
// penalty depends on the side's rooks and queens, and a candidate passer
// counts twice against a bare king.  So the key is the pawn signature
// combined with those piece facts; positions with the same pawns but other
// pieces get entries of their own and never see each other's values.
//
// Pawn keys have bit 0 clear, and every piece key below has it set, so a
// key always has bit 0 set: an entry that was never filled (all zero)
// matches no position, pawnless ones included.  The entry index is taken
// from the bits above bit 0.
#pragma once

#include <array>

#include "chess.h"
#include "context.h"

// The doubled-pawn class of uColor's pieces, 0..3: min(R + 2Q - 3, 0) + 3
// with R rooks and Q queens, so 0 without rooks and queens and 3 with a
// queen and a rook or more.
inline ULONG DoubledPawnClass(const POSITION* pos, ULONG uColor) {
  const ULONG uHeavy = pos->uNonPawnCount[uColor][ROOK] + 2 * pos->uNonPawnCount[uColor][QUEEN];
  return uHeavy < 3 ? uHeavy : 3;
}

// True when uColor has nothing but its king.
inline bool HasBareKing(const POSITION* pos, ULONG uColor) { return pos->uNonPawnCount[uColor][0] == 1; }

namespace pawn_hash_detail {
// A fixed pseudo-random key with bit 0 set for each of the 64 piece
// settings the analysis can see (two doubled-pawn classes, two bare-king
// flags).
constexpr UINT64 Mix(UINT64 x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
inline constexpr std::array<UINT64, 64> g_PieceSettingKey = [] {
  std::array<UINT64, 64> a{};
  for (ULONG i = 0; i < 64; i++) a[i] = Mix(i) | 1;
  return a;
}();
}  // namespace pawn_hash_detail

inline UINT64 PawnHashKey(const POSITION* pos) {
  const ULONG uSetting = DoubledPawnClass(pos, BLACK) | DoubledPawnClass(pos, WHITE) << 2 |
                         ULONG{HasBareKing(pos, BLACK)} << 4 | ULONG{HasBareKing(pos, WHITE)} << 5;
  return pos->u64PawnSig ^ pawn_hash_detail::g_PieceSettingKey[uSetting];
}

inline PAWN_HASH_ENTRY* PawnHashEntry(SEARCHER_THREAD_CONTEXT* ctx, UINT64 u64Key) {
  return &ctx->rgPawnHash[(u64Key >> 1) & (PAWN_HASH_ENTRIES - 1)];
}
