// The book check: every record readable and in file order.  Used on a
// book before it is merged into and on a new book before it replaces the
// old one.
#include <array>
#include <cinttypes>
#include <cstring>

#include "base/trace.h"
#include "book/book.h"
#include "book/bookfile.h"

namespace {
// Records read per seek and read.
constexpr UINT64 VERIFY_BLOCK_RECORDS = 256;
}  // namespace

// Compares each record with the one before it, reading in blocks to limit system calls. Equal
// neighbours pass, and so does an empty file, since the loop never runs. The descriptor is closed
// by its owner on every return.
FLAG VerifyBook(const char* szFileName) {
  BOOK_FILE file;
  if (file.Open(szFileName) != BOOK_OPEN_RESULT::OPENED) {
    TraceError("VerifyBook: Can't open %s for read/write.\n", szFileName);
    return FALSE;
  }
  UINT64 u64Bytes = 0;
  if (!file.Size(&u64Bytes)) {
    TraceError("VerifyBook: Can't stat %s.\n", szFileName);
    return FALSE;
  }
  if (u64Bytes % BOOK_ENTRY_SIZE != 0) {
    TraceError("VerifyBook: Size of book is not a multiple of entry size.\n");
    return FALSE;
  }
  const UINT64 u64Count = u64Bytes / BOOK_ENTRY_SIZE;
  std::array<uint8_t, VERIFY_BLOCK_RECORDS * BOOK_ENTRY_SIZE> buffer;
  BOOK_ENTRY previous{};  // the first record is compared with a zero signature and move
  for (UINT64 u64Block = 0; u64Block < u64Count; u64Block += VERIFY_BLOCK_RECORDS) {
    // The last block may be short: 600 records are read as 256, 256 and 88.
    const UINT64 u64Records = u64Count - u64Block < VERIFY_BLOCK_RECORDS ? u64Count - u64Block : VERIFY_BLOCK_RECORDS;
    const UINT64 u64Offset = u64Block * BOOK_ENTRY_SIZE;
    if (!file.SeekTo(u64Offset)) {
      TraceError("VerifyBook: Can't seek to entry %" PRIu64 " (offset %" PRIu64 ") in book.\n", u64Block, u64Offset);
      return FALSE;
    }
    int iError = 0;
    const size_t uWanted = static_cast<size_t>(u64Records * BOOK_ENTRY_SIZE);
    // A short read is not rejected here, so the records that did arrive are checked first and the
    // earliest fault is reported.
    const size_t uGot = file.Read(buffer.data(), uWanted, &iError);
    for (UINT64 i = 0; i < u64Records; i++) {
      const UINT64 u64Index = u64Block + i;
      const size_t uStart = static_cast<size_t>(i * BOOK_ENTRY_SIZE);
      // With uGot = 100, records 0 and 1 pass, and record 2, starting at byte 72, reports 28 of 36
      // bytes. Earlier passes guarantee uGot >= uStart, so the subtraction cannot wrap.
      if (uGot < uStart + BOOK_ENTRY_SIZE) {
        TraceError("VerifyBook: Can't read entry number %" PRIu64 " (offset %" PRIu64
                   ") in the book. Read returned %u but I expected %u.\n",
                   u64Index, u64Index * BOOK_ENTRY_SIZE, static_cast<ULONG>(uGot - uStart), BOOK_ENTRY_SIZE);
        return FALSE;
      }
      BOOK_ENTRY_BYTES bytes;
      memcpy(bytes.data(), buffer.data() + uStart, BOOK_ENTRY_SIZE);
      const BOOK_ENTRY entry = BookEntryFromBytes(bytes);
      if (entry.u64Sig < previous.u64Sig) {
        TraceError("VerifyBook: Book signatures out-of-order at index %" PRIu64 " (offset %" PRIu64 ").\n",
                   u64Index, u64Index * BOOK_ENTRY_SIZE);
        return FALSE;
      }
      // The move decides only within a run of equal signatures; a higher signature may start again
      // with a lower move.
      if (entry.u64Sig == previous.u64Sig && entry.mv.uMove < previous.mv.uMove) {
        TraceError("VerifyBook: Book moves out-of-order at index %" PRIu64 " (offset %" PRIu64 ").\n", u64Index,
                   u64Index * BOOK_ENTRY_SIZE);
        return FALSE;
      }
      // Kept across blocks, so the first record of a block is compared with the last of the
      // previous one.
      previous = entry;
    }
  }
  return TRUE;
}
