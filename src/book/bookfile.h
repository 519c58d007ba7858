// Access to the book file for probes and checks: a read-only descriptor
// that is closed when its owner goes out of scope, the record count, the
// seek and the record read, and the search for a position's run.
//
// The probe routines print their failures (book file faults go to standard
// error) and report 0; the descriptor class itself prints nothing, so that
// the book check can word its own messages.
#pragma once

#include <cstddef>

#include "book/book.h"
#include "chess.h"

enum class BOOK_OPEN_RESULT { OPENED, MISSING, FAILED };

class BOOK_FILE {
 public:
  BOOK_FILE() = default;
  ~BOOK_FILE() { Close(); }
  BOOK_FILE(const BOOK_FILE&) = delete;
  BOOK_FILE& operator=(const BOOK_FILE&) = delete;

  // Opens a regular file for reading.  MISSING when no file has the name;
  // FAILED for anything else that cannot be read as a book (no permission,
  // a directory or a device in its place).  Never creates a file.
  BOOK_OPEN_RESULT Open(const char* szName);
  void Close();
  bool IsOpen() const { return m_iFd >= 0; }
  int Descriptor() const { return m_iFd; }

  // The file's size in bytes; false when the size query fails.
  bool Size(UINT64* pu64Bytes) const;
  // Positions the next read at the byte offset; false when that fails.
  bool SeekTo(UINT64 u64Offset);
  // Reads up to uBytes, retrying interrupted and partial reads.  Returns
  // the bytes read: fewer at the end of the file or after a read error,
  // whose errno is left in *piError (0 for the end of the file).
  size_t Read(void* pBuffer, size_t uBytes, int* piError);

 private:
  int m_iFd = -1;
};

// Opens the book for a probe.  An empty name fails silently; any other
// failure prints "_BookOpen: Failed to open book" with the name.  A
// missing file prints one line naming it, the first time that name is
// found missing (or every time when fSayMissingEveryTime, for a listing
// the user asked for).
BOOK_OPEN_RESULT BookOpen(BOOK_FILE* pFile, const char* szName, bool fSayMissingEveryTime);

// The number of records; 0, with a message, when the size query fails or
// the size is not a whole number of records.
UINT64 BookCount(const BOOK_FILE* pFile);
// Positions the next read at record u64Index.
FLAG BookSeek(BOOK_FILE* pFile, UINT64 u64Index);
// Reads the record at the read position.
FLAG BookRead(BOOK_FILE* pFile, BOOK_ENTRY* pEntry);

// The records of one position: indices u64First .. u64Last.
struct BOOK_RUN {
  UINT64 u64First;
  UINT64 u64Last;
};

// The run of records whose key is u64Key among u64Count records sorted by
// key, found by binary search: the first record of the run, then the first
// record beyond it, so a run of any length costs two searches.  keyAt(i,
// &key) reads the key of record i and is false when that fails.  Not
// found (0) when no record has the key or a read fails.  In a file that is
// out of order the searches still end; the caller skips any record of the
// range whose key is not the one asked for.
template <typename KEY_AT>
FLAG FindKeyRun(UINT64 u64Count, UINT64 u64Key, KEY_AT keyAt, BOOK_RUN* pRun) {
  UINT64 u64Low = 0, u64High = u64Count, u64Read = 0;
  while (u64Low < u64High) {
    const UINT64 u64Mid = u64Low + (u64High - u64Low) / 2;
    if (!keyAt(u64Mid, &u64Read)) return FALSE;
    if (u64Read < u64Key) {
      u64Low = u64Mid + 1;
    } else {
      u64High = u64Mid;
    }
  }
  if (u64Low == u64Count || !keyAt(u64Low, &u64Read) || u64Read != u64Key) return FALSE;
  pRun->u64First = u64Low;
  u64High = u64Count;
  u64Low = pRun->u64First + 1;
  while (u64Low < u64High) {
    const UINT64 u64Mid = u64Low + (u64High - u64Low) / 2;
    if (!keyAt(u64Mid, &u64Read)) return FALSE;
    if (u64Read <= u64Key) {
      u64Low = u64Mid + 1;
    } else {
      u64High = u64Mid;
    }
  }
  pRun->u64Last = u64Low - 1;
  return TRUE;
}

// Finds the run of records whose signature is u64Sig by binary search: the
// first record of the run, then the first record beyond it, so a run of
// any length costs two searches.  Not found (0) for an empty book, a
// signature the book does not hold, and any failed seek or read.
FLAG BookFindSig(BOOK_FILE* pFile, const char* szName, UINT64 u64Sig, BOOK_RUN* pRun);

// What a book file holds, told by its content (both formats are often
// called book.bin): the record size its length allows, records in the
// format's order and plausible moves in a sample spread over the file,
// and, when both formats would fit, which one holds the start position.
enum class BOOK_FORMAT { EMPTY_FILE, OWN, POLYGLOT, UNKNOWN };
BOOK_FORMAT BookFormatOf(BOOK_FILE* pFile);
const char* BookFormatName(BOOK_FORMAT eFormat);

// Reads Polyglot record u64Index; false when the seek or the read fails.
bool ReadPolyglotEntry(BOOK_FILE* pFile, UINT64 u64Index, struct POLYGLOT_ENTRY* pEntry);
