// Polyglot opening books, read only: the format interfaces and
// distributions ship.  A flat sequence of 16-byte records, every field
// big-endian:
//
//   offset  size  field
//        0     8  key     the position's Polyglot key
//        8     2  move    to file (bits 0-2), to rank (3-5), from file (6-8),
//                         from rank (9-11), promotion (12-14: 0 none,
//                         1 knight, 2 bishop, 3 rook, 4 queen)
//       10     2  weight  how often the move is to be chosen
//       12     4  learn   not used here
//
// sorted by key, so the records of one position form one run.  Castling is
// written as the king taking its own rook ("e1h1").  The key is computed
// from the published table of 781 random numbers, not from the engine's
// own signatures.
#pragma once

#include <array>
#include <cstdint>

#include "chess.h"
#include "context.h"

constexpr ULONG POLYGLOT_ENTRY_SIZE = 16;

struct POLYGLOT_ENTRY {
  UINT64 u64Key;
  uint16_t uMove;
  uint16_t uWeight;
  ULONG uLearn;
};

typedef std::array<uint8_t, POLYGLOT_ENTRY_SIZE> POLYGLOT_ENTRY_BYTES;
POLYGLOT_ENTRY PolyglotEntryFromBytes(const uint8_t* pBytes);
POLYGLOT_ENTRY_BYTES PolyglotEntryToBytes(const POLYGLOT_ENTRY& entry);

// The position's Polyglot key: its pieces, castling rights, the
// en-passant file when a pawn of the side to move stands ready to take
// there, and the turn.
UINT64 PolyglotKey(const POSITION* pos);

// The Polyglot key of the standard starting position.
constexpr UINT64 POLYGLOT_START_KEY = 0x463B96181691FC9CULL;

// The generated move of ctx's current ply that the Polyglot move names, or
// 0 when it names none (the moves must have been generated).
MOVE PolyglotMoveToMove(const SEARCHER_THREAD_CONTEXT* ctx, uint16_t uMove);
// The Polyglot form of a move of pos (castling as the king taking its
// rook), for writing test books.
uint16_t MoveToPolyglotMove(MOVE mv);
