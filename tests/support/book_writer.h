// Small opening books for tests: records made from a FEN and a move in
// coordinate text (signatures from the engine's own routine, the move the
// generator produces), written sorted and little-endian by an encoder of
// their own, so that the reader is checked against an independent writer.
#pragma once

#include <string>
#include <vector>

#include "book/book.h"
#include "chess.h"

// The record of the legal move sMove ("e2e4", "e7e8Q") in the position of
// sFen: u64Sig before the move, u64NextSig after it.  A move that is not
// legal there fails the current test.
BOOK_ENTRY BookEntryFor(const std::string& sFen, const std::string& sMove, ULONG uWins, ULONG uDraws,
                        ULONG uLosses, BITV bvFlags = 0);

// The records' file form in the order given, 36 bytes each, every field
// little-endian.
std::string BookBytes(const std::vector<BOOK_ENTRY>& entries);

// Sorts the records into file order (signature, then move) and writes them.
void WriteBook(const std::string& sPath, std::vector<BOOK_ENTRY> entries);
// Writes the bytes as they are (damaged books).
void WriteBytes(const std::string& sPath, const std::string& sBytes);

// The records of a book file, in file order.
std::vector<BOOK_ENTRY> ReadBookEntries(const std::string& sPath);

// A Polyglot book of the records (sorted by key when fSort), 16 bytes
// each, big-endian.
std::string PolyglotBookBytes(std::vector<struct POLYGLOT_ENTRY> entries, bool fSort = true);
