// The main hash table (transposition table).
//
// One table for the whole process, shared by every searcher thread.  It
// remembers per position the best or refuting move found there, the depth
// of that search, a score with its bound type and a threat flag.  Entries
// form buckets of four; the bucket of a position starts at
//   (high 32 bits of the full signature) & (entry count - 4).
//
// Slot roles inside a bucket:
//   0  depth-preferred: replaced by an equal or deeper result, or when it
//      is from an older search;
//   1  always-replace: takes what slot 0 refuses;
//   2  the previous contents of slot 0 when slot 0 is given to another
//      position or another bound type;
//   3  the same for slot 1; also takes a result that would otherwise evict
//      a current mate score from slot 1.
//
// Scores are from the point of view of the side to move in the entry's
// position.  The table never holds an exact mate-range score: a mate (above
// +32566 or below -32566) is kept as the bound +32567 (lower) or -32567
// (upper), which is true at every distance from the root, so a score read
// back needs no adjustment for the ply it is read at.  A lower bound of
// +32567 cuts off only a window whose beta is at most +32567, so the exact
// distance of a mate always comes from a real search.
//
// No lock guards the table.  A slot is two 64-bit words: the entry's data
// (move, depth, flags, score) and its check word, the signature XOR the
// data.  A reader takes both words and trusts the slot only when check XOR
// data gives the signature it looks for; a slot whose two words come from
// two different writes (threads storing into it at once) gives some other
// value and reads as a slot of another position.  So a torn entry is never
// used, and at worst a result is lost.  A stored move can still be wrong
// for the position in the rare case of two positions with one signature;
// every user of a stored move checks it before making it.
//
// Who writes what:
//   g_pHashTable, g_uHashTableEntries, g_uHashTableBytes: the main thread,
//     in InitializeHashSystem (start-up), ResizeHashTable (between
//     searches) and CleanupHashSystem (shutdown).
//   the slots: any searcher through the probe (which refreshes the date of
//     the entries it meets) and the stores, each word a relaxed atomic
//     access; ClearHashTable zeroes them, and is called only while no
//     search runs.
//   g_uHashDate: the main thread between searches (ClearHashTable,
//     AdvanceHashDate); searchers read it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "chess.h"
#include "base/checked_slot.h"
#include "base/platform.h"
#include "context.h"
#include "position/sig.h"

struct HASH_ENTRY {
  MOVE mv;          // best or refuting move, or 0
  uint8_t uDepth;   // search depth >> 4 (quarter plies)
  uint8_t bvFlags;  // bits 0-2 bound type, bit 3 threat, bits 4-7 date
  int16_t iValue;   // score, always within -32567..+32567
  UINT64 u64Sig;    // full signature of the position
};
static_assert(sizeof(HASH_ENTRY) == 16, "an entry is 128 bits");

// A slot of the table as it is kept (base/checked_slot.h): the entry's
// first eight bytes as the data word (move in bits 0-31, depth 32-39,
// flags 40-47, score 48-63), checked by the signature.
using HASH_SLOT = CHECKED_SLOT;
static_assert(sizeof(HASH_SLOT) == 16, "four slots make one 64-byte bucket");

constexpr ULONG HASHFLAG_EXACT = 1;
constexpr ULONG HASHFLAG_LOWER_BOUND = 2;
constexpr ULONG HASHFLAG_UPPER_BOUND = 4;
constexpr ULONG HASHFLAG_THREAT = 8;
constexpr ULONG HASHFLAG_BOUND_MASK = 7;
constexpr ULONG HASHFLAG_DATE_MASK = 0xF0;

// The stored form of a mate-range score.
constexpr SCORE HASH_MATE_BOUND = NMATE + 1;  // 32567

constexpr ULONG HASH_BUCKET_ENTRIES = 4;

extern HASH_SLOT* g_pHashTable;    // nullptr when the engine runs without a table
extern ULONG g_uHashTableEntries;  // a power of two, at least one bucket; 0 without a table
extern UINT64 g_uHashTableBytes;   // g_uHashTableEntries * sizeof(HASH_SLOT)
// Only the high nibble is used; the low nibble is always 0.
extern std::atomic<uint8_t> g_uHashDate;

inline ULONG HashEntryBound(const HASH_ENTRY& e) { return e.bvFlags & HASHFLAG_BOUND_MASK; }

// The entry slot i holds, decoded (its u64Sig is check XOR data, so a torn
// slot shows some signature no position has), and a slot written whole.
// For tests and diagnostics; i is below g_uHashTableEntries.
HASH_ENTRY HashTableEntry(ULONG i);
void SetHashTableEntry(ULONG i, const HASH_ENTRY& e);

// Allocates and clears a table of g_Options.uNumHashEntries entries.  Returns 0, with no table, when the count is 0 or
// not a power of two.  A count below one bucket is raised to one bucket,
// and a table that cannot be allocated is halved until it can (down to one
// bucket, else none); each of these prints one line saying what it did, and
// g_Options.uNumHashEntries is set to the size in use.  Calling it again
// replaces the table (tests do).
FLAG InitializeHashSystem();

// Frees the table and sets its size fields to 0 (shutdown).
void CleanupHashSystem();

// The largest entry count a table may have: 2^31 entries (32 GB).
constexpr UINT64 MAX_HASH_TABLE_ENTRIES = 1ull << 31;

// The entry count of the largest table whose bytes do not pass u64Bytes: a
// power of two, at most MAX_HASH_TABLE_ENTRIES; 0 when u64Bytes is below
// one bucket.
ULONG HashEntriesForBytes(UINT64 u64Bytes);

// Replaces the table by an empty one of uEntries entries (a power of two,
// at least one bucket, at most MAX_HASH_TABLE_ENTRIES) and sets
// g_Options.uNumHashEntries to it.  A count that breaks those rules, or
// memory that cannot be had, changes nothing: the table in use (or none)
// stays, and the result is 0.  The new table is allocated before the old
// one is released.  Main thread, no search running.
FLAG ResizeHashTable(ULONG uEntries);

// Zeroes every entry and sets the date to 0; nothing without a table.
// Only while no search runs.
void ClearHashTable();

// How full the table is with entries of the running search, in thousandths:
// the share of the first 1000 entries that hold this date's stores.  0
// without a table.
ULONG HashFullPermille();

// Moves the date on by 16 (wrapping in the byte): at the start of every
// thinking or pondering search, so that entries of earlier searches become
// replaceable in slot 0.  Only while no search runs.
void AdvanceHashDate();

// Looks up ctx's position.  uDepth and uNullDepth are the node's depth and
// its null-move depth (1/64 ply, below 4096).  Writes 0 to *pfThreat and
// *pfAvoidNull, then 1 when a matching entry carries the threat flag, or
// is an exact or upper bound below beta deep enough for the null-move
// search (a null move would not fail high).  *pmvHash (the caller sets it
// to 0) receives the stored move of the matching entries, the one that
// captures the most valuable piece, earlier slot on ties.  When a matching
// entry deep enough ends the node (a lower bound >= beta, an upper bound
// <= alpha, or exact) its score goes to *piScore and a copy of the entry is
// returned; otherwise the result has no bound bit set (HashEntryBound 0).
// Counts the probe, the hits and the cut-offs in ctx's counters.
HASH_ENTRY HashProbe(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, ULONG uNullDepth, SCORE iAlpha,
                     SCORE iBeta, FLAG* pfThreat, FLAG* pfAvoidNull, MOVE* pmvHash, SCORE* piScore);

// Asks the processor to fetch pos's bucket ahead of the probe (a hint only).
inline void PrefetchHashBucket(const POSITION* pos) {
  if (g_pHashTable != nullptr) {
    __builtin_prefetch(g_pHashTable + (static_cast<ULONG>(PositionSig(pos) >> 32) & (g_uHashTableEntries - HASH_BUCKET_ENTRIES)));
  }
}

// The three stores.  uDepth is the searched depth (1/64 ply, below 4096);
// fThreat is the node's threat flag.  A score outside -32767..+32767 (the
// invalid score of a stopped search) is never stored.
//
// A fail high: iValue is at least the true score's lower bound.  Nothing is
// stored for a score below -32566.  With mv = 0 an entry of the same
// position keeps its move.
void HashStoreLowerBound(MOVE mv, const POSITION* pos, SCORE iValue, ULONG uDepth, FLAG fThreat);
// A fail low.  Nothing is stored for a score above +32566; an entry of the
// same position keeps its move.
void HashStoreUpperBound(const POSITION* pos, SCORE iValue, ULONG uDepth, FLAG fThreat);
// An exact score; a mate-range score becomes a bound (see above) without
// the threat flag.  uPly is accepted and not used.
void HashStoreExact(MOVE mv, const POSITION* pos, SCORE iValue, ULONG uDepth, FLAG fThreat, ULONG uPly);

// The stored move of pos: the move of the first exact entry of the bucket
// that matches, else of the last matching entry; 0 when none or without a
// table.  The move is not checked against the position: a caller makes it
// with the checking make-move and stops when it is refused.
MOVE GetMoveFromHash(const POSITION* pos);

// Tests replace the allocator to see how a failed allocation is met.  The
// routine returns memory for the table (best aligned to 64 bytes, one
// bucket a cache line), or nullptr; the release routine frees what it
// returned.  A table keeps the release routine it was allocated with.
// nullptr restores the default (anonymous memory mapping).
typedef void* (*HASH_TABLE_ALLOCATOR)(size_t uBytes);
typedef void (*HASH_TABLE_RELEASER)(void* pMemory, size_t uBytes);
void SetHashTableAllocator(HASH_TABLE_ALLOCATOR pAllocate, HASH_TABLE_RELEASER pRelease);
