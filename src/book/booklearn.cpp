// Learning from the results of the games the engine played from its book.
#include "book/booklearn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string>

#include "base/safe_file.h"
#include "base/text.h"
#include "base/trace.h"
#include "book/book.h"
#include "game/gamelist.h"

namespace {

std::string g_sLearningFile = DEFAULT_BOOK_LEARNING_FILE;

// Where the engine left the book in the game being played: the signature
// after its last book move and that move's number in the game.
struct BOOK_EXIT {
  bool fActive = false;
  UINT64 u64Sig = 0;
  ULONG uPly = 0;
};
BOOK_EXIT g_Exit;

template <typename T>
T GetLittleEndian(const uint8_t* p) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); i++) value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
  return value;
}

template <typename T>
void PutLittleEndian(uint8_t* p, T value) {
  for (size_t i = 0; i < sizeof(T); i++) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool EntryBefore(const BOOK_LEARN_ENTRY& a, const BOOK_LEARN_ENTRY& b) { return a.u64Sig < b.u64Sig; }

ULONG SaturatingIncrement(ULONG u) { return u == UINT32_MAX ? u : u + 1; }

FLAG WriteBookLearning(const char* szName, const std::vector<BOOK_LEARN_ENTRY>& entries) {
  std::vector<uint8_t> bytes(entries.size() * BOOK_LEARN_ENTRY_SIZE);
  for (size_t i = 0; i < entries.size(); i++) {
    uint8_t* p = &bytes[i * BOOK_LEARN_ENTRY_SIZE];
    PutLittleEndian<UINT64>(p, entries[i].u64Sig);
    PutLittleEndian<ULONG>(p + 8, entries[i].uWhiteWins);
    PutLittleEndian<ULONG>(p + 12, entries[i].uDraws);
    PutLittleEndian<ULONG>(p + 16, entries[i].uBlackWins);
    PutLittleEndian<ULONG>(p + 20, entries[i].uSpare);
  }
  SAFE_FILE_WRITER out;
  if (!out.Open(szName) || !out.Write(bytes.data(), bytes.size()) || !out.Finish() || !out.Commit()) {
    Trace("BookLearning: can't write %s (%s); it is left as it was.\n", szName, out.Error().c_str());
    return FALSE;
  }
  return TRUE;
}

// The number of moves in the game record.
ULONG GameMoveCount() {
  ULONG u = 0;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) u++;
  return u;
}

}  // namespace

const char* BookLearningFile() { return g_sLearningFile.c_str(); }
void SetBookLearningFile(const char* szName) { g_sLearningFile = szName ? szName : ""; }

FLAG ReadBookLearning(const char* szName, std::vector<BOOK_LEARN_ENTRY>* pEntries, bool fQuiet) {
  pEntries->clear();
  if (szName[0] == '\0') return TRUE;
  const int iFd = open(szName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (iFd < 0) {
    if (errno == ENOENT) return TRUE;
    if (!fQuiet) TraceError("UpdateUserOpeningList: can't read %s: %s.\n", szName, strerror(errno));
    return FALSE;
  }
  struct stat st;
  if (fstat(iFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size % BOOK_LEARN_ENTRY_SIZE != 0) {
    close(iFd);
    if (!fQuiet) Trace("UpdateUserOpeningList: Corrupt %s file.\n", szName);
    return FALSE;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t uDone = 0;
  while (uDone < bytes.size()) {
    const ssize_t iGot = read(iFd, bytes.data() + uDone, bytes.size() - uDone);
    if (iGot < 0 && errno == EINTR) continue;
    if (iGot <= 0) break;
    uDone += static_cast<size_t>(iGot);
  }
  close(iFd);
  if (uDone != bytes.size()) {
    if (!fQuiet) Trace("UpdateUserOpeningList: Read error.\n");
    return FALSE;
  }
  for (size_t i = 0; i < bytes.size(); i += BOOK_LEARN_ENTRY_SIZE) {
    const uint8_t* p = &bytes[i];
    pEntries->push_back(BOOK_LEARN_ENTRY{GetLittleEndian<UINT64>(p), GetLittleEndian<ULONG>(p + 8),
                                         GetLittleEndian<ULONG>(p + 12), GetLittleEndian<ULONG>(p + 16),
                                         GetLittleEndian<ULONG>(p + 20)});
  }
  // Kept sorted by the engine; a file written by hand is sorted here.
  std::stable_sort(pEntries->begin(), pEntries->end(), EntryBefore);
  return TRUE;
}

const BOOK_LEARN_ENTRY* FindBookLearning(const std::vector<BOOK_LEARN_ENTRY>& entries, UINT64 u64Sig) {
  const auto it = std::lower_bound(entries.begin(), entries.end(), BOOK_LEARN_ENTRY{u64Sig, 0, 0, 0, 0}, EntryBefore);
  return it != entries.end() && it->u64Sig == u64Sig ? &*it : nullptr;
}

UINT64 LearnedWeight(UINT64 u64Weight, const BOOK_LEARN_ENTRY* pLearned, ULONG uMover) {
  if (pLearned == nullptr || u64Weight == 0) return u64Weight;
  const UINT64 u64Wins = uMover == WHITE ? pLearned->uWhiteWins : pLearned->uBlackWins;
  const UINT64 u64Losses = uMover == WHITE ? pLearned->uBlackWins : pLearned->uWhiteWins;
  const UINT64 u64Draws = pLearned->uDraws;
  const unsigned __int128 u128Scaled =
      static_cast<unsigned __int128>(u64Weight) * (1 + 2 * u64Wins + u64Draws) / (1 + 2 * u64Losses + u64Draws);
  // A weight stays within three times the largest counter, as an unlearned
  // one is, so the total of a run cannot overflow.
  constexpr UINT64 MAX_WEIGHT = 3 * static_cast<UINT64>(UINT32_MAX);
  if (u128Scaled > MAX_WEIGHT) return MAX_WEIGHT;
  return u128Scaled == 0 ? 1 : static_cast<UINT64>(u128Scaled);
}

void NoteBookMovePlayed(UINT64 u64SigAfter, ULONG uPly) {
  g_Exit.fActive = true;
  g_Exit.u64Sig = u64SigAfter;
  g_Exit.uPly = uPly;
}

void LearnBookResult(INT eResult) {
  if (!g_Exit.fActive || !g_fBookLearning) return;
  if (eResult != RESULT_WHITE_WON && eResult != RESULT_BLACK_WON && eResult != RESULT_DRAW) return;
  const BOOK_EXIT exit = g_Exit;
  g_Exit = BOOK_EXIT{};
  // The book move must still be the game's move of that number: after a
  // new game, or a take-back of the book move, there is nothing to learn.
  const GAME_MOVE* p = g_GameData.pFirstMove;
  for (ULONG u = 1; p != nullptr && u < exit.uPly; u++) p = p->pNext;
  if (p == nullptr || p->u64PositionSigAfterMove != exit.u64Sig || GameMoveCount() < exit.uPly) return;
  const char* szName = BookLearningFile();
  if (szName[0] == '\0') return;
  std::vector<BOOK_LEARN_ENTRY> entries;
  if (!ReadBookLearning(szName, &entries, false)) {
    Trace("BookLearning: %s is not a learning file; the result is not learned and the file is left as it is.\n",
          szName);
    return;
  }
  auto it = std::lower_bound(entries.begin(), entries.end(), BOOK_LEARN_ENTRY{exit.u64Sig, 0, 0, 0, 0}, EntryBefore);
  if (it == entries.end() || it->u64Sig != exit.u64Sig) it = entries.insert(it, BOOK_LEARN_ENTRY{exit.u64Sig, 0, 0, 0, 0});
  ULONG* puCounter = eResult == RESULT_WHITE_WON ? &it->uWhiteWins : eResult == RESULT_BLACK_WON ? &it->uBlackWins : &it->uDraws;
  *puCounter = SaturatingIncrement(*puCounter);
  WriteBookLearning(szName, entries);
}

void UpdateUserOpeningList() {
  const char* szName = BookLearningFile();
  std::vector<BOOK_LEARN_ENTRY> entries;
  if (!ReadBookLearning(szName, &entries, false)) return;
  // A missing file is created empty, as the listing of no openings.
  struct stat st;
  if (szName[0] != '\0' && stat(szName, &st) != 0) WriteBookLearning(szName, entries);
  Trace("Learned data on %zu openings:\n\n", entries.size());
  // No opening names are loaded, so each position is shown by its
  // signature.
  for (const BOOK_LEARN_ENTRY& e : entries) {
    char szSig[32];
    snprintf(szSig, sizeof(szSig), "0x%016" PRIx64, e.u64Sig);
    Trace("%-45s ww=%u, dr=%u, bw=%u\n", szSig, e.uWhiteWins, e.uDraws, e.uBlackWins);
  }
}
