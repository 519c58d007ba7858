// Telling the engine's own book from a Polyglot book by what the file
// holds.
#include <algorithm>
#include <vector>

#include "book/book.h"
#include "book/bookfile.h"
#include "book/polyglot.h"
#include "position/fen.h"
#include "position/sig.h"

namespace {

// Records looked at: the first ones and as many spread over the file.
constexpr UINT64 SAMPLE_RECORDS = 64;

// The factor k / 63 runs from 0 to 1, so the spread part includes the last record. With 1000
// records it gives 0, 15, 31 and so on up to 999, next to the leading 0 to 63.
std::vector<UINT64> SampleIndices(UINT64 u64Count) {
  std::vector<UINT64> indices;
  for (UINT64 i = 0; i < std::min(u64Count, SAMPLE_RECORDS); i++) indices.push_back(i);
  if (u64Count > SAMPLE_RECORDS) {
    for (UINT64 k = 0; k < SAMPLE_RECORDS; k++) indices.push_back(k * (u64Count - 1) / (SAMPLE_RECORDS - 1));
  }
  // The two parts overlap, and the callers compare each record with the one sampled before it, so
  // the indices must ascend without repeats.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

// Only the ranges of the fields are tested; whether the move is possible in its position is not.
bool IsPlausibleOwnMove(MOVE mv) {
  const PIECE p = mv.pMoved();
  const PIECE pCaptured = mv.pCaptured();
  const PIECE pPromoted = mv.pPromoted();
  return IsOnBoard(mv.cFrom()) && IsOnBoard(mv.cTo()) && mv.cFrom() != mv.cTo() && p >= BLACK_PAWN &&
         p <= WHITE_KING && (pCaptured == EMPTY || (pCaptured >= BLACK_PAWN && pCaptured <= WHITE_KING)) &&
         (pPromoted == EMPTY || (pPromoted >= BLACK_KNIGHT && pPromoted <= WHITE_QUEEN));
}

// The target square is in bits 0 to 5, the origin in bits 6 to 11 and the promotion piece, 0 to 4,
// in bits 12 to 14. e2e4 is 0x031C: origin 12, target 28, no promotion, so it passes. A zero word
// fails because both squares are equal.
bool IsPlausiblePolyglotMove(uint16_t uMove) {
  return (uMove & 0x8000) == 0 && ((uMove >> 12) & 7) <= 4 && (uMove & 0x3F) != ((uMove >> 6) & 0x3F);
}

// The sample of the file read as records of this format is in order and
// every move in it plausible.
bool LooksLikeOwnBook(BOOK_FILE* pFile, UINT64 u64Count) {
  BOOK_ENTRY previous{};
  for (UINT64 i : SampleIndices(u64Count)) {
    BOOK_ENTRY entry;
    // Goes to the descriptor class directly, as BookSeek and BookRead would print errors while a
    // format is merely being tried.
    if (!pFile->SeekTo(i * BOOK_ENTRY_SIZE)) return false;
    BOOK_ENTRY_BYTES bytes;
    int iError = 0;
    if (pFile->Read(bytes.data(), bytes.size(), &iError) != bytes.size()) return false;
    entry = BookEntryFromBytes(bytes);
    // In a sorted file, records that are far apart are in order as well, so comparing sampled
    // neighbours is valid across the gaps.
    if (!IsPlausibleOwnMove(entry.mv) || BookEntryBefore(entry, previous)) return false;
    previous = entry;
  }
  return true;
}

bool LooksLikePolyglotBook(BOOK_FILE* pFile, UINT64 u64Count) {
  UINT64 u64Previous = 0;
  for (UINT64 i : SampleIndices(u64Count)) {
    POLYGLOT_ENTRY entry;
    if (!ReadPolyglotEntry(pFile, i, &entry)) return false;
    // Equal keys are accepted, because a position has one record for each of its book moves.
    if (!IsPlausiblePolyglotMove(entry.uMove) || entry.u64Key < u64Previous) return false;
    u64Previous = entry.u64Key;
  }
  return true;
}

// Only whether a run exists matters here; its bounds are discarded. The sample does not prove the
// whole file sorted, but the search ends in any case, and a failed read counts as not found.
bool HoldsOwnStart(BOOK_FILE* pFile, UINT64 u64Count) {
  POSITION pos;
  if (!FenToPosition(&pos, STARTING_POSITION)) return false;
  BOOK_RUN run;
  auto sigAt = [pFile](UINT64 u64Index, UINT64* pu64Sig) {
    BOOK_ENTRY_BYTES bytes;
    int iError = 0;
    if (!pFile->SeekTo(u64Index * BOOK_ENTRY_SIZE) || pFile->Read(bytes.data(), bytes.size(), &iError) != bytes.size())
      return false;
    *pu64Sig = BookEntryFromBytes(bytes).u64Sig;
    return true;
  };
  return FindKeyRun(u64Count, PositionSig(&pos), sigAt, &run);
}

bool HoldsPolyglotStart(BOOK_FILE* pFile, UINT64 u64Count) {
  BOOK_RUN run;
  auto keyAt = [pFile](UINT64 u64Index, UINT64* pu64Key) {
    POLYGLOT_ENTRY entry;
    if (!ReadPolyglotEntry(pFile, u64Index, &entry)) return false;
    *pu64Key = entry.u64Key;
    return true;
  };
  return FindKeyRun(u64Count, POLYGLOT_START_KEY, keyAt, &run);
}

}  // namespace

// The caller's record is written only after a complete read, so it is unchanged when this returns
// false.
bool ReadPolyglotEntry(BOOK_FILE* pFile, UINT64 u64Index, POLYGLOT_ENTRY* pEntry) {
  POLYGLOT_ENTRY_BYTES bytes;
  int iError = 0;
  if (!pFile->SeekTo(u64Index * POLYGLOT_ENTRY_SIZE)) return false;
  if (pFile->Read(bytes.data(), bytes.size(), &iError) != bytes.size()) return false;
  *pEntry = PolyglotEntryFromBytes(bytes.data());
  return true;
}

BOOK_FORMAT BookFormatOf(BOOK_FILE* pFile) {
  UINT64 u64Bytes = 0;
  if (!pFile->Size(&u64Bytes)) return BOOK_FORMAT::UNKNOWN;
  // Leaving here for an empty file matters: its sample would have no records, and both checks
  // below would accept it.
  if (u64Bytes == 0) return BOOK_FORMAT::EMPTY_FILE;
  // The length is tested first, so a file that is not a whole number of records is not read in
  // that format at all.
  const bool fOwn = u64Bytes % BOOK_ENTRY_SIZE == 0 && LooksLikeOwnBook(pFile, u64Bytes / BOOK_ENTRY_SIZE);
  const bool fPolyglot =
      u64Bytes % POLYGLOT_ENTRY_SIZE == 0 && LooksLikePolyglotBook(pFile, u64Bytes / POLYGLOT_ENTRY_SIZE);
  // Polyglot needs its own start key present and the engine's start signature absent; when both or
  // neither are found, the answer is OWN.
  if (fOwn && fPolyglot) {
    // Both readings hold up (a short file can): the one whose start
    // position is there wins, the engine's own format on a tie.
    if (HoldsPolyglotStart(pFile, u64Bytes / POLYGLOT_ENTRY_SIZE) &&
        !HoldsOwnStart(pFile, u64Bytes / BOOK_ENTRY_SIZE)) {
      return BOOK_FORMAT::POLYGLOT;
    }
    return BOOK_FORMAT::OWN;
  }
  if (fOwn) return BOOK_FORMAT::OWN;
  if (fPolyglot) return BOOK_FORMAT::POLYGLOT;
  return BOOK_FORMAT::UNKNOWN;
}

const char* BookFormatName(BOOK_FORMAT eFormat) {
  switch (eFormat) {
    case BOOK_FORMAT::EMPTY_FILE: return "empty";
    case BOOK_FORMAT::OWN: return "own";
    case BOOK_FORMAT::POLYGLOT: return "Polyglot";
    default: return "unknown";
  }
}
