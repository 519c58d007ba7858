/*
 * Gives the probe routines their way into the engine's own book file. BookOpen opens it, then
 * BookFindSig takes the record count and runs a binary search in which each step is one BookSeek
 * and one BookRead, and the caller gets back the first and last index of the position's run. The
 * read position belongs to the descriptor, so a seek and the read that relies on it must not be
 * separated by another use of the same BOOK_FILE. Between calls only the name last reported
 * missing is remembered.
 */
#include "book/bookfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string>

#include "base/trace.h"

BOOK_OPEN_RESULT BOOK_FILE::Open(const char* szName) {
  // Closing first keeps a reused object from leaking its descriptor, and after a failed open it is
  // closed instead of still showing the earlier book.
  Close();
  // Non-blocking, so that a pipe in place of the book cannot hang the
  // engine in open(); it has no effect on a regular file.
  const int iFd = open(szName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (iFd < 0) return errno == ENOENT ? BOOK_OPEN_RESULT::MISSING : BOOK_OPEN_RESULT::FAILED;
  struct stat st;
  // A directory can be opened read-only, so the type is checked afterwards, and on the descriptor,
  // which is certain to be the file just opened. m_iFd does not own iFd yet, hence the explicit
  // close.
  if (fstat(iFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(iFd);
    return BOOK_OPEN_RESULT::FAILED;
  }
  m_iFd = iFd;
  return BOOK_OPEN_RESULT::OPENED;
}

void BOOK_FILE::Close() {
  if (m_iFd >= 0) close(m_iFd);
  // With -1 here a second Close does nothing, which the destructor relies on after an explicit
  // Close.
  m_iFd = -1;
}

bool BOOK_FILE::Size(UINT64* pu64Bytes) const {
  struct stat st;
  if (m_iFd < 0 || fstat(m_iFd, &st) != 0 || st.st_size < 0) return false;
  *pu64Bytes = static_cast<UINT64>(st.st_size);
  return true;
}

bool BOOK_FILE::SeekTo(UINT64 u64Offset) {
  // The range is tested before the cast, since a larger offset would not fit the signed off_t.
  if (m_iFd < 0 || u64Offset > static_cast<UINT64>(INT64_MAX)) return false;
  return lseek(m_iFd, static_cast<off_t>(u64Offset), SEEK_SET) == static_cast<off_t>(u64Offset);
}

size_t BOOK_FILE::Read(void* pBuffer, size_t uBytes, int* piError) {
  *piError = 0;
  size_t uDone = 0;
  // One read may deliver less than was asked, so the loop goes on from uDone. An interrupted call
  // matches no branch and is simply repeated; a return of 0 is the end of the file and leaves
  // *piError at 0.
  while (uDone < uBytes) {
    const ssize_t iGot = read(m_iFd, static_cast<uint8_t*>(pBuffer) + uDone, uBytes - uDone);
    if (iGot > 0) {
      uDone += static_cast<size_t>(iGot);
    } else if (iGot == 0) {
      break;
    } else if (errno != EINTR) {
      *piError = errno;
      break;
    }
  }
  return uDone;
}

namespace {
// The book name last reported missing: the line is said once for a name,
// and again after that book has been found in between.
std::string g_sMissingBookSaid;
}  // namespace

BOOK_OPEN_RESULT BookOpen(BOOK_FILE* pFile, const char* szName, bool fSayMissingEveryTime) {
  if (szName[0] == '\0') return BOOK_OPEN_RESULT::FAILED;  // no book named: nothing to say
  const BOOK_OPEN_RESULT eResult = pFile->Open(szName);
  switch (eResult) {
    case BOOK_OPEN_RESULT::OPENED:
      g_sMissingBookSaid.clear();
      break;
    case BOOK_OPEN_RESULT::MISSING:
      // Only one name is remembered: if A, B and A again are found missing, all three are
      // reported.
      if (fSayMissingEveryTime || g_sMissingBookSaid != szName) {
        TraceError("_BookOpen: Book \"%s\" does not exist; playing without an opening book.\n", szName);
        g_sMissingBookSaid = szName;
      }
      break;
    case BOOK_OPEN_RESULT::FAILED:
      TraceError("_BookOpen: Failed to open book \"%s\".\n", szName);
      break;
  }
  return eResult;
}

UINT64 BookCount(const BOOK_FILE* pFile) {
  UINT64 u64Bytes = 0;
  if (!pFile->Size(&u64Bytes)) {
    TraceError("_BookCount: Stat failed.\n");
    return 0;
  }
  // One incomplete record at the end makes the whole book count as 0 records, so a search in it
  // finds nothing.
  if (u64Bytes % BOOK_ENTRY_SIZE != 0) {
    TraceError("_BookCount: Size is %" PRIu64 "... not a mult of %u!\n", u64Bytes, BOOK_ENTRY_SIZE);
    return 0;
  }
  return u64Bytes / BOOK_ENTRY_SIZE;
}

FLAG BookSeek(BOOK_FILE* pFile, UINT64 u64Index) {
  // Callers seek below the record count, so the offset stays below the
  // file's size and cannot overflow.
  const UINT64 u64Offset = u64Index * BOOK_ENTRY_SIZE;
  if (!pFile->SeekTo(u64Offset)) {
    TraceError("_BookSeek: Cannot seek to byte offset %" PRIu64 "\n", u64Offset);
    return FALSE;
  }
  return TRUE;
}

FLAG BookRead(BOOK_FILE* pFile, BOOK_ENTRY* pEntry) {
  BOOK_ENTRY_BYTES bytes;
  int iError = 0;
  const size_t uGot = pFile->Read(bytes.data(), bytes.size(), &iError);
  // On a short read *pEntry is left unwritten.
  if (uGot != bytes.size()) {
    TraceError("_BookRead: I/O error on fd=%d, got %d and expected %d\n", pFile->Descriptor(),
               static_cast<int>(uGot), static_cast<int>(BOOK_ENTRY_SIZE));
    TraceError("_BookRead: %s\n", iError != 0 ? strerror(iError) : "unexpected end of file");
    return FALSE;
  }
  *pEntry = BookEntryFromBytes(bytes);
  return TRUE;
}

FLAG BookFindSig(BOOK_FILE* pFile, const char* szName, UINT64 u64Sig, BOOK_RUN* pRun) {
  if (!pFile->IsOpen()) {
    TraceError("BookFindSig: No book is opened!\n");
    return FALSE;
  }
  const UINT64 u64Count = BookCount(pFile);
  if (u64Count == 0) {
    TraceError("BookFindSig: Opening book \"%s\" is empty.\n", szName);
    return FALSE;
  }
  auto sigAt = [pFile](UINT64 u64Index, UINT64* pu64Sig) {
    BOOK_ENTRY entry;
    if (!BookSeek(pFile, u64Index) || !BookRead(pFile, &entry)) return false;
    *pu64Sig = entry.u64Sig;
    return true;
  };
  // For signatures 3, 5, 5, 9 and the key 5, the first search stops at index 1, the second at
  // index 3, the first record beyond, and the run is 1 to 2.
  return FindKeyRun(u64Count, u64Sig, sigAt, pRun);
}
