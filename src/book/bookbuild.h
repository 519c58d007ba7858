// Building the opening book from PGN: every position-move pair of every
// decided or drawn game is counted in a table in memory, rare pairs are
// dropped when the table is full, and the survivors are sorted and merged
// with the existing book into a new file that replaces the book only once
// it has been written, flushed to disk and verified.
#pragma once

#include <memory>

#include "book/book.h"
#include "chess.h"

// The in-memory book: an open-addressing table of records during counting
// (a pair's slot found from its signature and move, then by linear
// probing; an empty slot has signature 0), then a sorted array.  It grows
// by doubling up to MEMORY_BOOK_MAX_RECORDS; once there, rare pairs are
// strained out to keep it at most 97 % full.
constexpr UINT64 MEMORY_BOOK_FIRST_RECORDS = UINT64{1} << 16;
constexpr UINT64 MEMORY_BOOK_MAX_RECORDS = UINT64{1} << 24;

struct MEMORY_BOOK {
  std::unique_ptr<BOOK_ENTRY[]> pEntries;
  UINT64 u64Capacity = 0;
  UINT64 u64Count = 0;  // occupied slots
  UINT64 u64MaxCapacity = MEMORY_BOOK_MAX_RECORDS;
};

// Counts one pair of a game: the signature before the move, the signature
// after it, the move, and whether the mover won (1), drew (0) or lost (-1).
// Counters saturate.  0, with a line saying so, when the table cannot grow
// for want of memory.
FLAG MemoryBookCount(MEMORY_BOOK* pBook, UINT64 u64Sig, UINT64 u64NextSig, MOVE mv, INT iMoverResult);

// Clears every record with at most uLimit games.
void StrainMemoryBook(MEMORY_BOOK* pBook, ULONG uLimit);

// Moves the occupied records to the front, sorts them into file order and
// merges records of the same pair (counters added, flags combined).
void SortMemoryBook(MEMORY_BOOK* pBook);

// Adds b's counters to a (saturating) and combines the flags.
void AbsorbBookEntry(BOOK_ENTRY* pInto, const BOOK_ENTRY& from);

// Reads the PGN file's games into a new in-memory book and merges it
// with the book file (a new book when fNewBook: pairs seen in a single
// game are dropped).  Returns 1 after a build that ran (also when it
// failed with a message), 0 when the file could not be read at all.
FLAG LearnPgnOpenings(const char* szFile, FLAG fNewBook);

// Merges the sorted in-memory book with the book file szBook into a new
// file beside it, which replaces the book once it is written, on disk and
// verified.  The old book must verify (or be missing or empty); on any
// failure it is left as it was.  1 after the book was replaced.
FLAG BookToDisk(const MEMORY_BOOK& memory, const char* szBook);

// Whether an existing book may be merged into: missing, empty, or a book
// of this engine that verifies.  Otherwise one line says why not.
FLAG BookAcceptsImport(const char* szBook);
