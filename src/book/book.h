// The opening book: a file of position-move records collected from games,
// each with the results obtained with that move, asked for a move before
// the engine searches.
//
// The file is a flat sequence of 36-byte records without a header, every
// field little-endian:
//
//   offset  size  field
//        0     8  u64Sig      full signature of the position before the move
//        8     8  u64NextSig  full signature of the position after it
//       16     4  mv          the move (moved and captured pieces included)
//       20     4  uWins       games won by the side that played the move
//       24     4  uDraws      games drawn
//       28     4  uLosses     games lost by the side that played the move
//       32     4  bvFlags     BOOK_FLAG_* below
//
// Records are sorted by u64Sig, then mv, both unsigned, so the records of
// one position form one run.  The in-memory BOOK_ENTRY pads to 40 bytes,
// so records are always converted field by field, never copied as memory.
//
// The book file is outside input: whatever its bytes, a probe plays only a
// move that the generator produced and MakeMove accepted in the position.
#pragma once

#include <array>
#include <cstdint>

#include "chess.h"

constexpr ULONG BOOK_ENTRY_SIZE = 36;  // bytes of one record in the file

// Entry flags.
constexpr BITV BOOK_FLAG_NEVER_PLAY = 1;    // never chosen
constexpr BITV BOOK_FLAG_PLAY_AT_ONCE = 2;  // chosen at once when legal
constexpr BITV BOOK_FLAG_DISABLED = 4;      // never chosen
constexpr BITV BOOK_FLAGS_SKIP = BOOK_FLAG_NEVER_PLAY | BOOK_FLAG_DISABLED;

struct BOOK_ENTRY {
  UINT64 u64Sig;
  UINT64 u64NextSig;
  MOVE mv;
  ULONG uWins;
  ULONG uDraws;
  ULONG uLosses;
  BITV bvFlags;
};

typedef std::array<uint8_t, BOOK_ENTRY_SIZE> BOOK_ENTRY_BYTES;

// The record's file form and back, field by field, little-endian.
BOOK_ENTRY_BYTES BookEntryToBytes(const BOOK_ENTRY& entry);
BOOK_ENTRY BookEntryFromBytes(const BOOK_ENTRY_BYTES& bytes);

// The file order: by signature, then by move, both unsigned.
constexpr bool BookEntryBefore(const BOOK_ENTRY& a, const BOOK_ENTRY& b) {
  if (a.u64Sig != b.u64Sig) return a.u64Sig < b.u64Sig;
  return a.mv.uMove < b.mv.uMove;
}

// Flags of a BookMove call.
constexpr ULONG BOOK_CHOOSE_MOVE = 1;  // choose a move to play
constexpr ULONG BOOK_LIST_MOVES = 2;   // list the position's book moves

// Tournament mode: choose the best-scoring move of a position instead of a
// weighted random one.  FALSE at start; written by the main thread only.
extern FLAG g_fTournamentMode;

// The book's move for pos (the game position, whose record decides which
// moves repeat a position), or 0.  With BOOK_CHOOSE_MOVE a move is chosen
// and, when AnnounceOpening is set, announced; with BOOK_LIST_MOVES the
// position's records are listed (and nothing is chosen unless
// BOOK_CHOOSE_MOVE is also given).  Opens BookFileName for reading for the
// length of the call and closes it again; never writes or creates a file.
// A missing book file is "no book": one line says so, once for a name.
MOVE BookMove(const POSITION* pos, ULONG uFlags);

// The step before the search when the engine is to move: asks the book to
// choose a move unless it found none in the last three probes of this
// game, NoBook is set, BookFileName is empty, or a test script has set the moves to find
// (fScriptSetsMoves).  A move found resets the game's count of failed
// probes; anything else adds one to it.
MOVE ProbeBookBeforeSearch(const POSITION* pos, FLAG fScriptSetsMoves);

// 1 when the file is a well-formed book: a regular file, a whole number of
// records, every record readable and in file order.  Otherwise one line
// names the first fault and the result is 0.  Reads only.
FLAG VerifyBook(const char* szFileName);

// The source of the random numbers of the weighted choice; nullptr
// restores the engine's generator (RandomNumber32).  For tests.
typedef ULONG (*BOOK_RANDOM_SOURCE)();
void SetBookRandomSource(BOOK_RANDOM_SOURCE pSource);
