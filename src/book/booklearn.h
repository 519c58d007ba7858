// Book learning: the results of the games the engine played from its
// book, kept for the position where it left the book (the position after
// its last book move), so that the choice gives less weight to book moves
// that went badly for the side that played them.
//
// The learning file ("bklearn.bin" unless set otherwise) is a sequence of
// 24-byte records, every field little-endian: the position's signature
// (8 bytes), white wins, draws and black wins (4 bytes each) and a spare
// word.  The engine keeps it sorted by signature and rewrites it whole
// through a temporary file, so a crash leaves the old file or the new one.
#pragma once

#include <string>
#include <vector>

#include "chess.h"

constexpr ULONG BOOK_LEARN_ENTRY_SIZE = 24;
inline constexpr char DEFAULT_BOOK_LEARNING_FILE[] = "bklearn.bin";

struct BOOK_LEARN_ENTRY {
  UINT64 u64Sig;
  ULONG uWhiteWins;
  ULONG uDraws;
  ULONG uBlackWins;
  ULONG uSpare;
};

// The learning file's name; an empty name turns learning off.
const char* BookLearningFile();
void SetBookLearningFile(const char* szName);

// Reads the whole learning file into *pEntries (empty when it does not
// exist).  0, with a line saying why, when it cannot be read or its size
// is not a whole number of records; *pEntries is then empty.
FLAG ReadBookLearning(const char* szName, std::vector<BOOK_LEARN_ENTRY>* pEntries, bool fQuiet);

// The learned results of the position, or nullptr (entries sorted).
const BOOK_LEARN_ENTRY* FindBookLearning(const std::vector<BOOK_LEARN_ENTRY>& entries, UINT64 u64Sig);

// The weight of a book move scaled by what was learned after it, for the
// side that plays it: (1 + 2 wins + draws) / (1 + 2 losses + draws), at
// least 1 for a move that had weight.
UINT64 LearnedWeight(UINT64 u64Weight, const BOOK_LEARN_ENTRY* pLearned, ULONG uMover);

// The engine has played a book move that leads to the position with this
// signature, as the game's move number uPly (1 = the game's first move).
void NoteBookMovePlayed(UINT64 u64SigAfter, ULONG uPly);

// The game has ended with this result: when the engine played from the
// book in it, the result is added to the learning file for the position
// where it left the book (once per game).  Installed by start-up as the
// game's result observer.
void LearnBookResult(INT eResult);

// "book dump learning": the learned positions and their results.
void UpdateUserOpeningList();
