// The threat table: through it the evaluation tells the search which pieces
// of a position are hanging or trapped.  Shared by every searcher thread.
//
// An entry belongs to a position's full signature shifted right by one bit,
// so both sides to move share it.  Entries are claimed by the first record
// for a new key and otherwise accumulate; the table is cleared only at
// start-up.
//
// No lock guards the table.  A slot is two 64-bit relaxed atomics: the
// entry's records packed in one word and the key XOR that word.  A reader
// trusts a slot only when the two words give its key back, so a slot torn
// by two threads writing it at once reads as another position's.  A record
// is a read, a change and a write of the slot: two threads recording into
// one slot at once may lose one record, which changes only the ordering
// and pruning hints the table gives, never the correctness of the search.
#pragma once

#include <cstdint>

#include "chess.h"

struct THREAT_ENTRY {
  UINT64 u64Key;               // full signature >> 1
  uint8_t cHangingSq[2];       // the last piece of that colour recorded hanging, or ILLEGAL_COORD
  uint8_t uHangingCount[2];    // hanging records of that colour since the claim (wraps at 256)
  uint8_t cTrappedSq[2];       // a trapped piece of that colour the other side can win, or ILLEGAL_COORD
};

constexpr ULONG THREAT_TABLE_ENTRIES = 1u << 20;

// Zero-fills the table (start-up).
void ClearThreatTable();

// Records the piece on the on-board square c as hanging in pos: its
// colour's count rises and its square is remembered; an entry of another
// position is claimed, keeping only this record.
void RecordHangingPiece(const POSITION* pos, COOR c);
// Records the piece on c as trapped and capturable in pos; an entry of
// another position is claimed, keeping only this record.
void RecordTrappedPiece(const POSITION* pos, COOR c);

// Copies pos's entry.  Returns 1 when the entry
// belongs to pos, 0 when it holds another position (or none).
FLAG ReadThreatEntry(const POSITION* pos, THREAT_ENTRY* pEntry);

// The square of the side to move's piece last recorded hanging in pos, or
// ILLEGAL_COORD: the move generator orders that piece's moves first.
COOR ThreatenedSquare(const POSITION* pos);

// The search's measure of what the side to move stands to lose in pos: the
// value of its piece recorded hanging when at least uMinHangingCount such
// records were made (else 0), raised to the value of its trapped piece
// when there is one.  0 when the table knows nothing of pos.
ULONG ThreatenedValue(const POSITION* pos, ULONG uMinHangingCount);

// Asks the processor to fetch pos's slot ahead of its use (a hint only).
void PrefetchThreatEntry(const POSITION* pos);
