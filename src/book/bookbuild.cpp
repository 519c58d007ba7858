// Counting the games of a PGN collection into the in-memory book.
#include "book/bookbuild.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <new>

#include "base/options.h"
#include "base/trace.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "search/hash.h"

namespace {

bool g_fBookBeingBuilt = false;

// The move as the book keeps it: the move itself and whether it is special
// (castling, en passant, promotion, double step), without the flags that
// depend on how it was read (check, escape).
MOVE BookMoveValue(MOVE mv) { return MOVE{mv.uMove & (MOVE_IDENTITY_MASK | MOVE_FLAG_SPECIAL)}; }

UINT64 SlotOf(const MEMORY_BOOK& book, UINT64 u64Sig, MOVE mv) {
  // The signature's high half, mixed with the move so that the moves of one
  // position do not queue up behind each other.
  const UINT64 u64Hash = (u64Sig >> 32) ^ (static_cast<UINT64>(mv.uMove) * 0x9E3779B97F4A7C15ULL >> 32);
  return u64Hash & (book.u64Capacity - 1);
}

// The slot holding the pair, or the empty slot where it belongs.
BOOK_ENTRY* FindSlot(const MEMORY_BOOK& book, UINT64 u64Sig, MOVE mv) {
  UINT64 i = SlotOf(book, u64Sig, mv);
  for (;;) {
    BOOK_ENTRY* p = &book.pEntries[i];
    if (p->u64Sig == 0 || (p->u64Sig == u64Sig && p->mv.uMove == mv.uMove)) return p;
    i = (i + 1) & (book.u64Capacity - 1);
  }
}

std::unique_ptr<BOOK_ENTRY[]> AllocateRecords(UINT64 u64Records) {
  std::unique_ptr<BOOK_ENTRY[]> p(new (std::nothrow) BOOK_ENTRY[u64Records]());
  return p;
}

bool Grow(MEMORY_BOOK* pBook) {
  const UINT64 u64New = pBook->u64Capacity == 0 ? MEMORY_BOOK_FIRST_RECORDS : 2 * pBook->u64Capacity;
  std::unique_ptr<BOOK_ENTRY[]> pNew = AllocateRecords(u64New);
  if (!pNew) {
    Trace("LearnPgnOpenings: no memory for an in-memory book of %" PRIu64 " records.\n", u64New);
    return false;
  }
  MEMORY_BOOK grown;
  grown.pEntries = std::move(pNew);
  grown.u64Capacity = u64New;
  grown.u64MaxCapacity = pBook->u64MaxCapacity;
  for (UINT64 i = 0; i < pBook->u64Capacity; i++) {
    const BOOK_ENTRY& e = pBook->pEntries[i];
    if (e.u64Sig == 0) continue;
    *FindSlot(grown, e.u64Sig, e.mv) = e;
    grown.u64Count++;
  }
  *pBook = std::move(grown);
  return true;
}

ULONG SaturatingAdd(ULONG a, ULONG b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

double PercentFull(const MEMORY_BOOK& book) {
  return book.u64Capacity == 0 ? 0.0 : 100.0 * static_cast<double>(book.u64Count) / static_cast<double>(book.u64Capacity);
}

// Marks the build for the probes, and frees the main hash table for the
// length of the build to make room, re-creating it on every way out.
class BUILD_SCOPE {
 public:
  BUILD_SCOPE() {
    g_fBookBeingBuilt = true;
    CleanupHashSystem();
  }
  ~BUILD_SCOPE() {
    g_fBookBeingBuilt = false;
    InitializeHashSystem();
  }
  BUILD_SCOPE(const BUILD_SCOPE&) = delete;
  BUILD_SCOPE& operator=(const BUILD_SCOPE&) = delete;
};

// The progress line goes to standard output only, at most ten times a
// second, and always for the last game.
void PrintProgress(const PGN_STREAM& stream, const MEMORY_BOOK& book) {
  const UINT64 u64Size = stream.Size();
  const double dDone =
      u64Size == 0 ? 0.0 : 100.0 * static_cast<double>(stream.Offset()) / static_cast<double>(u64Size);
  printf("%" PRIu64 "/%" PRIu64 " (%5.2f%% done) [membook %5.2f%% full]\r", stream.Offset(), u64Size, dDone,
         PercentFull(book));
  fflush(stdout);
}

}  // namespace

bool IsBookBeingBuilt() { return g_fBookBeingBuilt; }

void AbsorbBookEntry(BOOK_ENTRY* pInto, const BOOK_ENTRY& from) {
  pInto->uWins = SaturatingAdd(pInto->uWins, from.uWins);
  pInto->uDraws = SaturatingAdd(pInto->uDraws, from.uDraws);
  pInto->uLosses = SaturatingAdd(pInto->uLosses, from.uLosses);
  pInto->bvFlags |= from.bvFlags;
}

FLAG MemoryBookCount(MEMORY_BOOK* pBook, UINT64 u64Sig, UINT64 u64NextSig, MOVE mv, INT iMoverResult) {
  if (u64Sig == 0) return TRUE;  // the empty-slot mark: a signature of 0 cannot be kept
  mv = BookMoveValue(mv);
  if (pBook->u64Capacity == 0 && !Grow(pBook)) return FALSE;
  BOOK_ENTRY* p = FindSlot(*pBook, u64Sig, mv);
  if (p->u64Sig == 0) {
    *p = BOOK_ENTRY{u64Sig, u64NextSig, mv, 0, 0, 0, 0};
    pBook->u64Count++;
  }
  ULONG* puCounter = iMoverResult > 0 ? &p->uWins : iMoverResult < 0 ? &p->uLosses : &p->uDraws;
  *puCounter = SaturatingAdd(*puCounter, 1);
  // Below the largest size the table doubles at three quarters full; at the
  // largest, rare pairs go to keep it at most 97 % full.
  if (pBook->u64Capacity < pBook->u64MaxCapacity) {
    if (4 * pBook->u64Count > 3 * pBook->u64Capacity && !Grow(pBook)) return FALSE;
  } else {
    for (ULONG uLimit = 1; 100 * pBook->u64Count > 97 * pBook->u64Capacity; uLimit++) {
      StrainMemoryBook(pBook, uLimit);
    }
  }
  return TRUE;
}

void StrainMemoryBook(MEMORY_BOOK* pBook, ULONG uLimit) {
  Trace("Straining out unpopular positions to compact buffer...\n");
  for (UINT64 i = 0; i < pBook->u64Capacity; i++) {
    BOOK_ENTRY* p = &pBook->pEntries[i];
    if (p->u64Sig == 0) continue;
    const UINT64 u64Games = static_cast<UINT64>(p->uWins) + p->uDraws + p->uLosses;
    if (u64Games <= uLimit) {
      *p = BOOK_ENTRY{};
      pBook->u64Count--;
    }
  }
  // The survivors go back into a table without holes, so that a pair
  // counted later finds its record instead of starting a second one.
  const UINT64 u64Capacity = pBook->u64Capacity;
  std::unique_ptr<BOOK_ENTRY[]> pOld = std::move(pBook->pEntries);
  pBook->pEntries = AllocateRecords(u64Capacity);
  if (!pBook->pEntries) {
    // No room for a second table: the holes stay, and the sort merges any
    // pair that ends up in two records.
    pBook->pEntries = std::move(pOld);
    return;
  }
  for (UINT64 i = 0; i < u64Capacity; i++) {
    if (pOld[i].u64Sig != 0) *FindSlot(*pBook, pOld[i].u64Sig, pOld[i].mv) = pOld[i];
  }
}

void SortMemoryBook(MEMORY_BOOK* pBook) {
  BOOK_ENTRY* p = pBook->pEntries.get();
  UINT64 n = 0;
  for (UINT64 i = 0; i < pBook->u64Capacity; i++) {
    const BOOK_ENTRY& e = p[i];
    if (e.u64Sig != 0 && static_cast<UINT64>(e.uWins) + e.uDraws + e.uLosses > 0) p[n++] = e;
  }
  std::sort(p, p + n, BookEntryBefore);
  UINT64 uKept = 0;
  for (UINT64 i = 0; i < n; i++) {
    if (uKept > 0 && p[uKept - 1].u64Sig == p[i].u64Sig && p[uKept - 1].mv.uMove == p[i].mv.uMove) {
      AbsorbBookEntry(&p[uKept - 1], p[i]);
    } else {
      p[uKept++] = p[i];
    }
  }
  for (UINT64 i = uKept; i < pBook->u64Capacity; i++) p[i] = BOOK_ENTRY{};
  pBook->u64Count = uKept;
}

FLAG LearnPgnOpenings(const char* szFile, FLAG fNewBook) {
  struct stat st;
  if (stat(szFile, &st) != 0) {
    Trace("LearnPgnOpenings: file \"%s\" doesn't exist.\n", szFile);
    return FALSE;
  }
  PGN_STREAM stream;
  if (!stream.Open(szFile)) {
    Trace("LearnPgnOpenings: error reading file %s.\n", szFile);
    return FALSE;
  }
  const char* szBook = g_Options.BookFileName;
  if (szBook[0] != '\0' && !BookAcceptsImport(szBook)) return TRUE;

  BUILD_SCOPE scope;
  MEMORY_BOOK memory;
  {
    GAME_LIST_KEEPER keeper;
    Trace("Stage 1: reading and parsing PGN\n");
    std::string sGame;
    auto lastProgress = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    bool fProgressDue = false;
    while (PgnReadNextGame(&stream, &sGame)) {
      if (!PgnLoadGame(sGame)) continue;
      const INT eResult = g_GameData.sHeader.result.eResult;
      if (eResult == RESULT_WHITE_WON || eResult == RESULT_BLACK_WON || eResult == RESULT_DRAW) {
        for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) {
          const INT iMoverResult = PieceColor(p->mv.pMoved()) == WHITE ? eResult : -eResult;
          if (!MemoryBookCount(&memory, p->u64PositionSigBeforeMove, p->u64PositionSigAfterMove, p->mv,
                               iMoverResult)) {
            Trace("LearnPgnOpenings: the import is abandoned; the book is left as it was.\n");
            return TRUE;
          }
        }
      }
      fProgressDue = true;
      const auto now = std::chrono::steady_clock::now();
      if (now - lastProgress >= std::chrono::milliseconds(100)) {
        PrintProgress(stream, memory);
        lastProgress = now;
        fProgressDue = false;
      }
    }
    if (fProgressDue) PrintProgress(stream, memory);
    if (stream.Failed()) {
      Trace("LearnPgnOpenings: the import is abandoned; the book is left as it was.\n");
      return TRUE;
    }
  }
  if (szBook[0] == '\0') return TRUE;
  if (fNewBook && memory.u64Capacity > 0) StrainMemoryBook(&memory, 1);
  Trace("Stage 2: Compacting the book.\n");
  Trace("Compacting the opening book... one moment.\n");
  Trace("Stage 3: Sorting the book.\n");
  SortMemoryBook(&memory);
  BookToDisk(memory, szBook);
  return TRUE;
}
