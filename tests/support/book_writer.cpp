/*
 * Builds book records from positions and moves, encodes them as bytes and reads them back.
 * BookEntryFor plays the move on a scratch context to get the signature on either side of it;
 * WriteBook sorts such records, and BookBytes lays out their fields one by one. Reading goes the
 * other way through BookEntryFromBytes, while Polyglot books are encoded by PolyglotEntryToBytes,
 * in the order given or by key.
 */
#include "support/book_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "book/polyglot.h"
#include "position/makemove.h"
#include "position/sig.h"
#include "support/file_bytes.h"
#include "support/positions.h"

BOOK_ENTRY BookEntryFor(const std::string& sFen, const std::string& sMove, ULONG uWins, ULONG uDraws,
                        ULONG uLosses, BITV bvFlags) {
  const POSITION pos = PositionFromFen(sFen);
  auto ctx = ContextFor(pos);
  BOOK_ENTRY entry{};
  entry.u64Sig = PositionSig(&pos);
  entry.mv = FindLegalMove(ctx.get(), sMove);
  // A null move from FindLegalMove must not reach MakeMove; the record then keeps the zero
  // u64NextSig it was initialised with.
  if (!entry.mv.IsNull() && MakeMove(ctx.get(), entry.mv)) {
    entry.u64NextSig = PositionSig(&ctx->sPosition);
    UnmakeMove(ctx.get(), entry.mv);
  }
  entry.uWins = uWins;
  entry.uDraws = uDraws;
  entry.uLosses = uLosses;
  entry.bvFlags = bvFlags;
  return entry;
}

namespace {
void AppendLittleEndian(std::string* pBytes, uint64_t u64Value, int iBytes) {
  // Lowest byte first: 0x1234 in four bytes is pushed as 34 12 00 00.
  for (int i = 0; i < iBytes; i++) pBytes->push_back(static_cast<char>((u64Value >> (8 * i)) & 0xFF));
}
}  // namespace

std::string BookBytes(const std::vector<BOOK_ENTRY>& entries) {
  std::string sBytes;
  for (const BOOK_ENTRY& e : entries) {
    AppendLittleEndian(&sBytes, e.u64Sig, 8);
    AppendLittleEndian(&sBytes, e.u64NextSig, 8);
    AppendLittleEndian(&sBytes, e.mv.uMove, 4);
    AppendLittleEndian(&sBytes, e.uWins, 4);
    AppendLittleEndian(&sBytes, e.uDraws, 4);
    AppendLittleEndian(&sBytes, e.uLosses, 4);
    AppendLittleEndian(&sBytes, e.bvFlags, 4);
  }
  return sBytes;
}

void WriteBook(const std::string& sPath, std::vector<BOOK_ENTRY> entries) {
  // The list is a copy, so the caller's order is untouched, and the stable sort keeps records with
  // equal signature and move in the order given.
  std::stable_sort(entries.begin(), entries.end(), [](const BOOK_ENTRY& a, const BOOK_ENTRY& b) {
    return a.u64Sig != b.u64Sig ? a.u64Sig < b.u64Sig : a.mv.uMove < b.mv.uMove;
  });
  WriteBytes(sPath, BookBytes(entries));
}

void WriteBytes(const std::string& sPath, const std::string& sBytes) {
  std::ofstream file(sPath, std::ios::binary | std::ios::trunc);
  file.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
  ASSERT_TRUE(file.good()) << sPath;
}

std::vector<BOOK_ENTRY> ReadBookEntries(const std::string& sPath) {
  const std::string sBytes = ReadFileBytes(sPath);
  std::vector<BOOK_ENTRY> entries;
  // A tail shorter than a record is dropped: with 36-byte records, 80 bytes give two entries and
  // leave 8 unread.
  for (size_t i = 0; i + BOOK_ENTRY_SIZE <= sBytes.size(); i += BOOK_ENTRY_SIZE) {
    BOOK_ENTRY_BYTES bytes;
    memcpy(bytes.data(), sBytes.data() + i, BOOK_ENTRY_SIZE);
    entries.push_back(BookEntryFromBytes(bytes));
  }
  return entries;
}

std::string PolyglotBookBytes(std::vector<POLYGLOT_ENTRY> entries, bool fSort) {
  if (fSort) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const POLYGLOT_ENTRY& a, const POLYGLOT_ENTRY& b) { return a.u64Key < b.u64Key; });
  }
  std::string sBytes;
  for (const POLYGLOT_ENTRY& e : entries) {
    const POLYGLOT_ENTRY_BYTES bytes = PolyglotEntryToBytes(e);
    sBytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return sBytes;
}
