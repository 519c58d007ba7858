// Writing the built book: the sorted in-memory records merged with the old
// book into a new file beside it, which replaces the old one only after it
// has been written, flushed, verified and renamed into place.
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "base/safe_file.h"
#include "base/trace.h"
#include "book/bookbuild.h"
#include "book/bookfile.h"

namespace {

// Records read from the old book and written to the new one per call.
constexpr size_t BLOCK_RECORDS = 4096;

// The old book read front to back in blocks.
class OLD_BOOK_READER {
 public:
  explicit OLD_BOOK_READER(BOOK_FILE* pFile, UINT64 u64Count) : m_pFile(pFile), m_u64Left(u64Count) {}
  // The next record, or false at the end; *pfError is set when a read fails.
  bool Next(BOOK_ENTRY* pEntry, bool* pfError) {
    if (m_uAt == m_uHave) {
      if (m_u64Left == 0) return false;
      const size_t uWant = m_u64Left < BLOCK_RECORDS ? static_cast<size_t>(m_u64Left) : BLOCK_RECORDS;
      m_buffer.resize(uWant * BOOK_ENTRY_SIZE);
      int iError = 0;
      if (m_pFile->Read(m_buffer.data(), m_buffer.size(), &iError) != m_buffer.size()) {
        errno = iError;
        *pfError = true;
        return false;
      }
      m_uHave = uWant;
      m_uAt = 0;
      m_u64Left -= uWant;
    }
    BOOK_ENTRY_BYTES bytes;
    memcpy(bytes.data(), m_buffer.data() + m_uAt * BOOK_ENTRY_SIZE, BOOK_ENTRY_SIZE);
    *pEntry = BookEntryFromBytes(bytes);
    m_uAt++;
    return true;
  }

 private:
  BOOK_FILE* m_pFile;
  UINT64 m_u64Left;
  std::vector<uint8_t> m_buffer;
  size_t m_uHave = 0;
  size_t m_uAt = 0;
};

// The new book's records, merged with a pending one so that equal pairs
// become one record, written in blocks.
class NEW_BOOK_WRITER {
 public:
  explicit NEW_BOOK_WRITER(SAFE_FILE_WRITER* pFile) : m_pFile(pFile) {}
  bool Add(const BOOK_ENTRY& entry) {
    if (m_fPending && m_pending.u64Sig == entry.u64Sig && m_pending.mv.uMove == entry.mv.uMove) {
      AbsorbBookEntry(&m_pending, entry);
      return true;
    }
    if (m_fPending && !Put(m_pending)) return false;
    m_pending = entry;
    m_fPending = true;
    return true;
  }
  bool Flush() {
    if (m_fPending && !Put(m_pending)) return false;
    m_fPending = false;
    if (m_buffer.empty()) return true;
    const bool fWritten = m_pFile->Write(m_buffer.data(), m_buffer.size()) != 0;
    m_buffer.clear();
    return fWritten;
  }
  UINT64 Written() const { return m_u64Written; }

 private:
  bool Put(const BOOK_ENTRY& entry) {
    const BOOK_ENTRY_BYTES bytes = BookEntryToBytes(entry);
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    m_u64Written++;
    if (m_buffer.size() < BLOCK_RECORDS * BOOK_ENTRY_SIZE) return true;
    const bool fWritten = m_pFile->Write(m_buffer.data(), m_buffer.size()) != 0;
    m_buffer.clear();
    return fWritten;
  }
  SAFE_FILE_WRITER* m_pFile;
  std::vector<uint8_t> m_buffer;
  BOOK_ENTRY m_pending{};
  bool m_fPending = false;
  UINT64 m_u64Written = 0;
};

}  // namespace

FLAG BookAcceptsImport(const char* szBook) {
  BOOK_FILE file;
  switch (file.Open(szBook)) {
    case BOOK_OPEN_RESULT::MISSING:
      return TRUE;
    case BOOK_OPEN_RESULT::FAILED:
      Trace("Error (can't read the book, which is left as it is): %s\n", szBook);
      return FALSE;
    case BOOK_OPEN_RESULT::OPENED:
      break;
  }
  switch (BookFormatOf(&file)) {
    case BOOK_FORMAT::EMPTY_FILE:
      return TRUE;
    case BOOK_FORMAT::POLYGLOT:
      Trace("Error (a Polyglot book is only read, never written; it is left as it is): %s\n", szBook);
      return FALSE;
    default:
      break;
  }
  file.Close();
  if (!VerifyBook(szBook)) {
    Trace("Error (the book does not verify; it is left as it is and nothing is imported): %s\n", szBook);
    return FALSE;
  }
  return TRUE;
}

FLAG BookToDisk(const MEMORY_BOOK& memory, const char* szBook) {
  // The old book is checked again: it may have changed since the import
  // began.
  if (!BookAcceptsImport(szBook)) return FALSE;
  BOOK_FILE old;
  UINT64 u64OldCount = 0;
  if (old.Open(szBook) == BOOK_OPEN_RESULT::OPENED) {
    UINT64 u64Bytes = 0;
    if (!old.Size(&u64Bytes)) {
      Trace("_BookToDisk: Can't stat the old book %s; it is left as it is.\n", szBook);
      return FALSE;
    }
    u64OldCount = u64Bytes / BOOK_ENTRY_SIZE;
  }
  SAFE_FILE_WRITER out;
  if (!out.Open(szBook)) {
    Trace("_BookToDisk: Can't create a temporary book!  (%s)\n", out.Error().c_str());
    return FALSE;
  }
  Trace("Merging book lines and writing to disk...\n");
  OLD_BOOK_READER reader(&old, u64OldCount);
  NEW_BOOK_WRITER writer(&out);
  bool fReadError = false, fWriteError = false;
  BOOK_ENTRY oldEntry;
  bool fOld = u64OldCount > 0 && reader.Next(&oldEntry, &fReadError);
  UINT64 i = 0;
  while (!fReadError && !fWriteError && (fOld || i < memory.u64Count)) {
    if (fOld && (i == memory.u64Count || BookEntryBefore(oldEntry, memory.pEntries[i]))) {
      fWriteError = !writer.Add(oldEntry);
      fOld = reader.Next(&oldEntry, &fReadError);
    } else {
      fWriteError = !writer.Add(memory.pEntries[i++]);
    }
  }
  if (fReadError) {
    Trace("_BookToDisk: Can't read the old book (%s); it is left as it is.\n", strerror(errno));
    return FALSE;
  }
  if (fWriteError || !writer.Flush() || !out.Finish()) {
    Trace("_BookToDisk: Error writing new book, aborting procedure.  (%s)\n", out.Error().c_str());
    return FALSE;
  }
  old.Close();
  if (!VerifyBook(out.TempPath().c_str())) {
    Trace("_BookToDisk: The book I just wrote is corrupt!!!\n");
    return FALSE;
  }
  if (!out.Commit()) {
    Trace("_BookToDisk: Can't put the new book in place (%s); the old one is left as it is.\n", out.Error().c_str());
    return FALSE;
  }
  Trace("Book successfully built.\n");
  return TRUE;
}
