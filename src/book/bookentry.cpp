/*
 * Converts book records between the in-memory struct and the 36-byte file form. Both directions
 * use the same offset table and the same pair of byte helpers, so they stay inverses and do not
 * depend on the host's byte order or struct padding.
 */
#include "book/book.h"

namespace {

template <typename T>
void PutLittleEndian(uint8_t* p, T value) {
  // Lowest byte first: the 32-bit value 0x01020304 is stored as 04 03 02 01.
  for (size_t i = 0; i < sizeof(T); i++) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <typename T>
T GetLittleEndian(const uint8_t* p) {
  T value = 0;
  // The inner cast widens the byte before the shift; as a plain int it could not be shifted by the
  // 32 to 56 bits a UINT64 needs.
  for (size_t i = 0; i < sizeof(T); i++) value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
  return value;
}

// Byte offsets of the fields in the file.
constexpr size_t OFFSET_SIG = 0;
constexpr size_t OFFSET_NEXT_SIG = 8;
constexpr size_t OFFSET_MOVE = 16;
constexpr size_t OFFSET_WINS = 20;
constexpr size_t OFFSET_DRAWS = 24;
constexpr size_t OFFSET_LOSSES = 28;
constexpr size_t OFFSET_FLAGS = 32;
// The last field must end the record exactly: 32 + 4 = 36.
static_assert(OFFSET_FLAGS + sizeof(BITV) == BOOK_ENTRY_SIZE);

}  // namespace

BOOK_ENTRY_BYTES BookEntryToBytes(const BOOK_ENTRY& entry) {
  BOOK_ENTRY_BYTES bytes{};
  PutLittleEndian<UINT64>(&bytes[OFFSET_SIG], entry.u64Sig);
  PutLittleEndian<UINT64>(&bytes[OFFSET_NEXT_SIG], entry.u64NextSig);
  PutLittleEndian<ULONG>(&bytes[OFFSET_MOVE], entry.mv.uMove);
  PutLittleEndian<ULONG>(&bytes[OFFSET_WINS], entry.uWins);
  PutLittleEndian<ULONG>(&bytes[OFFSET_DRAWS], entry.uDraws);
  PutLittleEndian<ULONG>(&bytes[OFFSET_LOSSES], entry.uLosses);
  PutLittleEndian<BITV>(&bytes[OFFSET_FLAGS], entry.bvFlags);
  return bytes;
}

BOOK_ENTRY BookEntryFromBytes(const BOOK_ENTRY_BYTES& bytes) {
  BOOK_ENTRY entry;
  entry.u64Sig = GetLittleEndian<UINT64>(&bytes[OFFSET_SIG]);
  entry.u64NextSig = GetLittleEndian<UINT64>(&bytes[OFFSET_NEXT_SIG]);
  entry.mv = MOVE{GetLittleEndian<ULONG>(&bytes[OFFSET_MOVE])};
  entry.uWins = GetLittleEndian<ULONG>(&bytes[OFFSET_WINS]);
  entry.uDraws = GetLittleEndian<ULONG>(&bytes[OFFSET_DRAWS]);
  entry.uLosses = GetLittleEndian<ULONG>(&bytes[OFFSET_LOSSES]);
  entry.bvFlags = GetLittleEndian<BITV>(&bytes[OFFSET_FLAGS]);
  return entry;
}
