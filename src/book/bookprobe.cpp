// The book's move for a position: the run of records is read (from the
// engine's own book or from a Polyglot book), each record is matched
// against the generated legal moves, weighted by how well the move scored
// (or by the Polyglot weight) and by what was learned after it, and one
// move is chosen (the best one in tournament mode, a weighted random one
// otherwise) or the run is listed.
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <memory>
#include <vector>
#include <new>
#include <random>

#include "base/options.h"
#include "base/trace.h"
#include "book/book.h"
#include "book/bookfile.h"
#include "book/booklearn.h"
#include "book/polyglot.h"
#include "context.h"
#include "game/gamelist.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/makemove.h"
#include "position/sig.h"

FLAG g_fTournamentMode = FALSE;

namespace {

// A sound book holds one record per move of a position, and a position has
// at most 218 legal moves; a longer run comes from a damaged file or from
// records of another position with the same signature.  A probe looks at
// this many records of a run.
constexpr ULONG MAX_BOOK_RUN = 512;
// Each weight is at most wins + draws + losses, so the total of a run's
// weights cannot overflow.
static_assert(static_cast<UINT64>(MAX_BOOK_RUN) * 3 * UINT32_MAX < UINT64_MAX / 2);

// A seed from the system's random source, or from the clock and the
// process when there is none.
ULONG SystemRandomSeed() {
  try {
    std::random_device device;
    return static_cast<ULONG>(device());
  } catch (...) {
    const auto uTicks = static_cast<UINT64>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return static_cast<ULONG>(uTicks ^ (uTicks >> 32) ^ (static_cast<UINT64>(getpid()) << 16));
  }
}

// The weighted choice draws from a generator of its own, seeded from the
// system's random source at start-up (so that the openings vary from one
// run to the next) unless a seed is given.
std::mt19937& BookGenerator() {
  static std::mt19937 s_generator(SystemRandomSeed());
  return s_generator;
}

ULONG BookRandomNumber() { return static_cast<ULONG>(BookGenerator()()); }

BOOK_RANDOM_SOURCE g_pRandomSource = BookRandomNumber;

struct BOOK_CANDIDATE {
  BOOK_ENTRY entry;  // a Polyglot record keeps its key in u64Sig
  uint16_t uPolyglotMove;
  uint16_t uPolyglotWeight;
  MOVE mvLegal;      // the generated legal move the record names, or 0
  UINT64 u64Weight;  // 0 for a record that is never chosen
  const BOOK_LEARN_ENTRY* pLearned;  // what was learned after the move, or nullptr
};

// The scratch of one probe, on the heap: a searcher context to test the
// moves in and the records of the run.
struct BOOK_PROBE {
  SEARCHER_THREAD_CONTEXT* pContext;
  BOOK_CANDIDATE rgCandidate[MAX_BOOK_RUN];
  ULONG uCount;
  bool fPolyglot;
  std::vector<BOOK_LEARN_ENTRY> learned;
};

constexpr ULONG NO_RECORD = MAX_BOOK_RUN;

ULONG RunLength(const BOOK_RUN& run) {
  const UINT64 u64Length = run.u64Last - run.u64First + 1;
  if (u64Length > MAX_BOOK_RUN) {
    TraceError("BookMove: %" PRIu64 " records for one position; only the first %u are used.\n", u64Length,
               MAX_BOOK_RUN);
  }
  return u64Length > MAX_BOOK_RUN ? MAX_BOOK_RUN : static_cast<ULONG>(u64Length);
}

FLAG ReadRun(BOOK_FILE* pFile, const BOOK_RUN& run, BOOK_PROBE* pProbe) {
  pProbe->uCount = RunLength(run);
  if (!BookSeek(pFile, run.u64First)) return FALSE;
  for (ULONG i = 0; i < pProbe->uCount; i++) {
    if (!BookRead(pFile, &pProbe->rgCandidate[i].entry)) return FALSE;
  }
  return TRUE;
}

// The run of a Polyglot book's records for the key; 0 when the book has
// none (or cannot be read, which is said).
FLAG ReadPolyglotRun(BOOK_FILE* pFile, const char* szName, UINT64 u64Key, BOOK_PROBE* pProbe) {
  UINT64 u64Bytes = 0;
  pFile->Size(&u64Bytes);
  const UINT64 u64Count = u64Bytes / POLYGLOT_ENTRY_SIZE;
  bool fReadFailed = false;
  auto keyAt = [pFile, &fReadFailed](UINT64 u64Index, UINT64* pu64Key) {
    POLYGLOT_ENTRY entry;
    if (!ReadPolyglotEntry(pFile, u64Index, &entry)) {
      fReadFailed = true;
      return false;
    }
    *pu64Key = entry.u64Key;
    return true;
  };
  BOOK_RUN run;
  if (!FindKeyRun(u64Count, u64Key, keyAt, &run)) {
    if (fReadFailed) TraceError("BookMove: can't read the Polyglot book \"%s\".\n", szName);
    return FALSE;
  }
  pProbe->uCount = RunLength(run);
  for (ULONG i = 0; i < pProbe->uCount; i++) {
    POLYGLOT_ENTRY entry;
    if (!ReadPolyglotEntry(pFile, run.u64First + i, &entry)) {
      TraceError("BookMove: can't read the Polyglot book \"%s\".\n", szName);
      return FALSE;
    }
    BOOK_CANDIDATE* c = &pProbe->rgCandidate[i];
    c->entry = BOOK_ENTRY{};
    c->entry.u64Sig = entry.u64Key;
    c->uPolyglotMove = entry.uMove;
    c->uPolyglotWeight = entry.uWeight;
  }
  return TRUE;
}

// The generated move of ctx's current ply that is mv (low 28 bits), or 0.
MOVE GeneratedMove(const SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  const MOVE_STACK* ms = &ctx->sMoveStack;
  for (ULONG i = ms->uBegin[ctx->uPly]; i < ms->uEnd[ctx->uPly]; i++) {
    if (ms->mvf[i].mv.SameAs(mv)) return ms->mvf[i].mv;
  }
  return MOVE{0};
}

// The search's draw test on the position after a book move: fifty moves
// without progress, or a position the game has already had.
bool IsDrawnAfterMove(const POSITION* pos) {
  if (pos->uFifty >= 100) return true;
  return pos->uFifty > 3 && GameListCountRepetitions(PositionSig(pos)) != 0;
}

// wins / (wins + losses) x games, truncated: how often a move is chosen.
// 0 for a move that never won or won less than a fifth of its decided
// games.  Exact integer arithmetic: the product needs 66 bits.
UINT64 EntryWeight(const BOOK_ENTRY& entry) {
  const UINT64 u64Wins = entry.uWins;
  const UINT64 u64Losses = entry.uLosses;
  if (u64Wins == 0 || 4 * u64Wins < u64Losses) return 0;
  const UINT64 u64Games = u64Wins + entry.uDraws + u64Losses;
  const unsigned __int128 u128Product = static_cast<unsigned __int128>(u64Wins) * u64Games;
  return static_cast<UINT64>(u128Product / (u64Wins + u64Losses));
}

struct BOOK_WEIGHTS {
  UINT64 u64Total = 0;
  ULONG uBest = NO_RECORD;     // first of the highest weights
  ULONG uAtOnce = NO_RECORD;   // a play-at-once record, when choosing
};

// Matches every record with the legal moves, skips what may not be played
// and weighs the rest; stops at a record to play at once when choosing.
BOOK_WEIGHTS WeighRun(const POSITION* pos, UINT64 u64Key, ULONG uFlags, BOOK_PROBE* pProbe) {
  SEARCHER_THREAD_CONTEXT* ctx = pProbe->pContext;
  InitializeLightweightSearcherContext(pos, ctx);
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  BOOK_WEIGHTS weights;
  UINT64 u64BestWeight = 0;
  for (ULONG i = 0; i < pProbe->uCount; i++) {
    BOOK_CANDIDATE* c = &pProbe->rgCandidate[i];
    c->mvLegal = MOVE{0};
    c->u64Weight = 0;
    // Only a move the generator produced reaches MakeMove: a damaged record
    // or one of another position with the same signature names none.
    c->pLearned = nullptr;
    if (c->entry.u64Sig != u64Key) continue;
    const MOVE mv = pProbe->fPolyglot ? PolyglotMoveToMove(ctx, c->uPolyglotMove) : GeneratedMove(ctx, c->entry.mv);
    if (mv.IsNull() || !MakeMove(ctx, mv)) continue;
    const bool fDrawn = IsDrawnAfterMove(&ctx->sPosition);
    c->pLearned = FindBookLearning(pProbe->learned, PositionSig(&ctx->sPosition));
    UnmakeMove(ctx, mv);
    c->mvLegal = mv;
    if ((c->entry.bvFlags & BOOK_FLAGS_SKIP) || fDrawn) continue;
    if ((c->entry.bvFlags & BOOK_FLAG_PLAY_AT_ONCE) && (uFlags & BOOK_CHOOSE_MOVE)) {
      weights.uAtOnce = i;
      return weights;
    }
    c->u64Weight = LearnedWeight(pProbe->fPolyglot ? c->uPolyglotWeight : EntryWeight(c->entry), c->pLearned,
                                 pos->uToMove);
    weights.u64Total += c->u64Weight;
    if (c->u64Weight > u64BestWeight) {
      u64BestWeight = c->u64Weight;
      weights.uBest = i;
    }
  }
  return weights;
}

void ListRun(const POSITION* pos, UINT64 u64Key, const BOOK_PROBE* pProbe, UINT64 u64Total) {
  Trace(" BookMove: List of moves in position 0x%" PRIx64 ":\n", u64Key);
  for (ULONG j = 0; j < pProbe->uCount; j++) {
    const BOOK_CANDIDATE& c = pProbe->rgCandidate[j];
    const SAN_TEXT san = MoveToSan(c.mvLegal, pos);
    const char* szMove = c.mvLegal.IsNull() ? "ILLEGAL" : san.sz;
    const double dPercent = u64Total == 0 ? 0.0 : 100.0 * static_cast<double>(c.u64Weight) / static_cast<double>(u64Total);
    char szLearned[96] = "";
    if (c.pLearned != nullptr) {
      snprintf(szLearned, sizeof(szLearned), " learned ww=%u, dr=%u, bw=%u", c.pLearned->uWhiteWins, c.pLearned->uDraws,
               c.pLearned->uBlackWins);
    }
    // No opening names are loaded, so every record shows an empty name.
    if (pProbe->fPolyglot) {
      Trace("%02u. %-4s [weight %u] \"%s\" @ %5.3f%s\n", j, szMove, c.uPolyglotWeight, "", dPercent, szLearned);
    } else {
      Trace("%02u. %-4s [+%u =%u -%u] \"%s\" @ %5.3f%s\n", j, szMove, c.entry.uWins, c.entry.uDraws, c.entry.uLosses,
            "", dPercent, szLearned);
    }
  }
  Trace(" Total weight was %" PRIu64 ".\n\n", u64Total);
}

// The first record whose running sum of weights reaches r (1 <= r <= total).
ULONG WeightedChoice(const BOOK_PROBE* pProbe, UINT64 u64R) {
  UINT64 u64Sum = 0;
  for (ULONG i = 0; i < pProbe->uCount; i++) {
    u64Sum += pProbe->rgCandidate[i].u64Weight;
    if (u64Sum >= u64R) return i;
  }
  return NO_RECORD;
}

}  // namespace

void SetBookRandomSource(BOOK_RANDOM_SOURCE pSource) {
  g_pRandomSource = pSource ? pSource : BookRandomNumber;
}

void SeedBookRandom(ULONG uSeed) { BookGenerator().seed(uSeed); }

namespace {

// The probes' context of the calling thread, made on its first probe and
// kept until the thread ends: the book is asked before every search, and a
// context is far too large to make for each probe.  Only its first plies
// are ever written.  nullptr when the memory is not there.
SEARCHER_THREAD_CONTEXT* BookContext() {
  thread_local SEARCHER_CONTEXT_PTR pContext;
  if (!pContext) pContext = TryNewSearcherContext();
  return pContext.get();
}

}  // namespace

MOVE BookMove(const POSITION* pos, ULONG uFlags) {
  std::unique_ptr<BOOK_PROBE> pProbe(new (std::nothrow) BOOK_PROBE);
  if (pProbe) pProbe->pContext = BookContext();
  if (!pProbe || !pProbe->pContext) {
    Trace("Out of memory.\n");
    return MOVE{0};
  }
  if (IsBookBeingBuilt()) {
    Trace("Cannot probe the book while its still being built!\n");
    return MOVE{0};
  }
  // Closed by its destructor on every way out.
  BOOK_FILE file;
  const char* szName = g_Options.BookFileName;
  const BOOK_OPEN_RESULT eOpen = BookOpen(&file, szName, (uFlags & BOOK_LIST_MOVES) != 0);
  if (eOpen == BOOK_OPEN_RESULT::MISSING) return MOVE{0};
  if (eOpen != BOOK_OPEN_RESULT::OPENED) {
    TraceError("BookMove: Could not open the book file.\n");
    return MOVE{0};
  }
  // A file that is no Polyglot book is read as the engine's own, whose
  // reader names what is wrong with a damaged one.
  pProbe->fPolyglot = BookFormatOf(&file) == BOOK_FORMAT::POLYGLOT;
  const UINT64 u64Key = pProbe->fPolyglot ? PolyglotKey(pos) : PositionSig(pos);
  if (pProbe->fPolyglot) {
    if (!ReadPolyglotRun(&file, szName, u64Key, pProbe.get())) {
      Trace("BookMove: Signature not in book.\n");
      return MOVE{0};
    }
  } else {
    BOOK_RUN run;
    if (!BookFindSig(&file, szName, u64Key, &run)) {
      Trace("BookMove: Signature not in book.\n");
      return MOVE{0};
    }
    if (!ReadRun(&file, run, pProbe.get())) return MOVE{0};
  }
  file.Close();
  ReadBookLearning(BookLearningFile(), &pProbe->learned, true);

  const BOOK_WEIGHTS weights = WeighRun(pos, u64Key, uFlags, pProbe.get());
  ULONG uChosen = weights.uAtOnce;
  if (uChosen == NO_RECORD) {
    // The listing shows the run even when no move has weight.
    if (uFlags & BOOK_LIST_MOVES) ListRun(pos, u64Key, pProbe.get(), weights.u64Total);
    if (weights.u64Total == 0 || !(uFlags & BOOK_CHOOSE_MOVE)) return MOVE{0};
    if (g_fTournamentMode) {
      uChosen = weights.uBest;
    } else {
      uChosen = WeightedChoice(pProbe.get(), g_pRandomSource() % weights.u64Total + 1);
    }
    if (uChosen == NO_RECORD) return MOVE{0};
  }

  const BOOK_CANDIDATE& chosen = pProbe->rgCandidate[uChosen];
  if (g_Options.AnnounceOpening) {
    if (pProbe->fPolyglot) {
      Trace("tellothers book move %s [weight %u]\n", MoveToSan(chosen.mvLegal, pos).sz, chosen.uPolyglotWeight);
    } else {
      Trace("tellothers book move %s [+%u =%u -%u]\n", MoveToSan(chosen.mvLegal, pos).sz, chosen.entry.uWins,
            chosen.entry.uDraws, chosen.entry.uLosses);
    }
  }
  return chosen.mvLegal;
}

MOVE ProbeBookBeforeSearch(const POSITION* pos, FLAG fScriptSetsMoves) {
  MOVE mv{0};
  if (g_uBookProbeFailures <= 2 && !fScriptSetsMoves && !g_Options.NoBook && g_Options.BookFileName[0] != '\0') {
    mv = BookMove(pos, BOOK_CHOOSE_MOVE);
  }
  if (mv.IsNull()) {
    g_uBookProbeFailures++;
  } else {
    g_uBookProbeFailures = 0;
    // Where the engine leaves the book, should it do so after this move,
    // for learning from the game's result.
    SEARCHER_THREAD_CONTEXT* ctx = ScratchSearcherContext(pos);
    if (!MakeGeneratedMove(ctx, mv).IsNull()) {
      ULONG uMoves = 0;
      for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) uMoves++;
      NoteBookMovePlayed(PositionSig(&ctx->sPosition), uMoves + 1);
    }
  }
  return mv;
}
