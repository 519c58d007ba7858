// UCI's "go": the search of the game position under the limits the
// command names, on the main thread, and the one "bestmove" that ends it.

#include <algorithm>
#include <cstdint>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "book/book.h"
#include "frame/input.h"
#include "frame/think.h"
#include "frame/uci.h"
#include "frame/uci_internal.h"
#include "game/clock.h"
#include "game/gamelist.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/hash.h"
#include "search/hashmove.h"
#include "search/helpers.h"
#include "search/history.h"
#include "search/root.h"
#include "search/rootfilter.h"
#include "search/search.h"
#include "search/timer.h"

ULONG g_uUciMoveOverheadMs = 30;
FLAG g_fUciAnalyseMode = FALSE;

namespace {

// The limits of one "go".
struct UCI_GO {
  bool fTime[2];
  UINT64 u64TimeMs[2];  // a clock below zero counts as 0
  UINT64 u64IncrementMs[2];
  ULONG uMovesToGo;
  ULONG uDepth;
  UINT64 u64Nodes;
  ULONG uMate;
  bool fMoveTime;
  UINT64 u64MoveTimeMs;
  bool fInfinite;
  bool fPonder;
  ULONG uOnly;
  MOVE rgmvOnly[MAX_MOVES_PER_PLY];
};

// The go being searched, for the conversion at "ponderhit"; and what the
// interface has said since it began.
UCI_GO g_Go;
bool g_fStopSeen = false;
bool g_fPonderHitSeen = false;

// A whole decimal number, perhaps signed; a negative one counts as 0.
// The value saturates.
bool ReadCount(std::string_view sWord, UINT64* pu64Value) {
  constexpr int64_t LIMIT = int64_t{1} << 62;
  int64_t iValue = 0;
  if (!ReadWholeDecimal(sWord, -LIMIT, LIMIT, &iValue)) return false;
  *pu64Value = iValue < 0 ? 0 : static_cast<UINT64>(iValue);
  return true;
}

ULONG ClampToUlong(UINT64 u64Value) { return u64Value > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(u64Value); }

void ReportBadWord(std::string_view sWord) {
  UciSend("info string Error (bad go argument): %.*s\n", static_cast<int>(sWord.size()), sWord.data());
}

// The moves after "searchmoves", as long as the words are legal moves of
// the game position.  Returns the rest of the text.
std::string_view ReadSearchMoves(std::string_view sText, UCI_GO* pGo) {
  std::string_view sRest;
  for (;;) {
    const std::string_view sWord = FirstWord(sText, &sRest);
    if (sWord.empty() || sWord.size() > 5) return sText;
    char szMove[6] = {};
    std::copy(sWord.begin(), sWord.end(), szMove);
    const MOVE mv = ParseCoordinateMove(szMove, GetRootPosition());
    if (mv.IsNull() || !GameListIsLegalMove(mv)) return sText;
    if (pGo->uOnly < MAX_MOVES_PER_PLY) pGo->rgmvOnly[pGo->uOnly++] = mv;
    sText = sRest;
  }
}

void ParseGo(std::string_view sText, UCI_GO* pGo) {
  *pGo = UCI_GO{};
  std::string_view sRest;
  for (;;) {
    const std::string_view sWord = FirstWord(sText, &sRest);
    if (sWord.empty()) return;
    sText = sRest;
    if (sWord == "infinite") {
      pGo->fInfinite = true;
      continue;
    }
    if (sWord == "ponder") {
      pGo->fPonder = true;
      continue;
    }
    if (sWord == "searchmoves") {
      sText = ReadSearchMoves(sText, pGo);
      continue;
    }
    UINT64* pu64Value = nullptr;
    UINT64 u64Ignored = 0;
    if (sWord == "wtime" || sWord == "btime") {
      const ULONG uColor = sWord[0] == 'w' ? WHITE : BLACK;
      pGo->fTime[uColor] = true;
      pu64Value = &pGo->u64TimeMs[uColor];
    } else if (sWord == "winc" || sWord == "binc") {
      pu64Value = &pGo->u64IncrementMs[sWord[0] == 'w' ? WHITE : BLACK];
    } else if (sWord == "movetime") {
      pGo->fMoveTime = true;
      pu64Value = &pGo->u64MoveTimeMs;
    } else if (sWord == "nodes") {
      pu64Value = &pGo->u64Nodes;
    } else if (sWord == "movestogo" || sWord == "depth" || sWord == "mate") {
      pu64Value = &u64Ignored;
    } else {
      ReportBadWord(sWord);
      continue;
    }
    const std::string_view sNumber = FirstWord(sText, &sRest);
    if (!ReadCount(sNumber, pu64Value)) {
      ReportBadWord(sWord);
      continue;
    }
    sText = sRest;
    if (sWord == "movestogo") pGo->uMovesToGo = ClampToUlong(u64Ignored);
    if (sWord == "depth") pGo->uDepth = ClampToUlong(u64Ignored);
    if (sWord == "mate") pGo->uMate = ClampToUlong(u64Ignored);
  }
}

void SetSearchTimeMs(UINT64 u64Ms) { g_Options.SearchTimeLimitMs = std::min(u64Ms, MAX_CLOCK_MS); }

// The time plan of the engine's move under go's clock: the interface's
// clock (less the move overhead) becomes the time control the move timer
// plans with.  With fAlreadySearching (a ponder search the interface has
// just confirmed) the search keeps its start and flags.
void SetUciMoveTimer(const UCI_GO& go, FLAG fAlreadySearching) {
  const ULONG uStm = GetRootPosition()->uToMove;
  ULONG uMoveNumber = g_uMoveNum[uStm];
  if (go.fMoveTime) {
    g_Options.eClock = CLOCK_FIXED;
    SetSearchTimeMs(go.u64MoveTimeMs > g_uUciMoveOverheadMs ? go.u64MoveTimeMs - g_uUciMoveOverheadMs : 1);
  } else if (go.fTime[uStm]) {
    const UINT64 u64Ms = go.u64TimeMs[uStm] > g_uUciMoveOverheadMs ? go.u64TimeMs[uStm] - g_uUciMoveOverheadMs : 0;
    g_Options.ComputerTimeRemainingMs = std::min(u64Ms, MAX_CLOCK_MS);
    g_Options.OpponentTimeRemainingMs = std::min(go.u64TimeMs[uStm ^ 1], MAX_CLOCK_MS);
    // Moves to go, an increment, both or neither; an earlier go's period
    // must not linger.
    const UINT64 u64IncrementMs = go.u64IncrementMs[uStm];
    g_Options.eClock = u64IncrementMs != 0 ? CLOCK_INCREMENT : CLOCK_NORMAL;
    if (u64IncrementMs != 0) SetSearchTimeMs(u64IncrementMs);
    g_Options.MovesPerTimePeriod = go.uMovesToGo;
    if (go.uMovesToGo != 0) uMoveNumber = 1;  // the next move is the first of the moves to go
  } else {
    g_Options.eClock = CLOCK_NONE;
  }
  SetMoveTimer(fAlreadySearching, uMoveNumber);
}

// The depth the search may reach: "depth", else enough plies for the
// mate "mate" asks for (it stops earlier once it has found one), else the
// deepest.
ULONG DepthLimit(const UCI_GO& go) {
  UINT64 u64Depth = MAX_SEARCH_DEPTH_LIMIT;
  if (go.uDepth != 0) {
    u64Depth = go.uDepth;
  } else if (go.uMate != 0) {
    u64Depth = static_cast<UINT64>(go.uMate) * 2 + 1;
  }
  return static_cast<ULONG>(std::min<UINT64>(u64Depth, MAX_SEARCH_DEPTH_LIMIT));
}

bool IsRealMove(MOVE mv) { return !mv.IsNull() && mv != HASHMOVE && mv != RECOGNMOVE && mv != DRAWMOVE; }

// The reply the engine expects to its move: the second move of its line,
// else the hash table's move after it when that is legal.
MOVE ExpectedReply(const SEARCHER_THREAD_CONTEXT* ctx) {
  const ULONG uRoot = ctx->uPly;
  const MOVE mvBest = ctx->mvRootBest;
  const MOVE* pLine = &ctx->sPlyInfo[uRoot].PV[uRoot];
  if (pLine[0].SameAs(mvBest) && IsRealMove(pLine[1])) return pLine[1];
  SEARCHER_THREAD_CONTEXT* pScratch = LineScratchContext(&ctx->sPosition);
  if (MakeStoredMove(pScratch, mvBest).IsNull()) return MOVE{0};
  return MakeStoredMove(pScratch, GetMoveFromHash(&pScratch->sPosition));
}

void SendBestMove(MOVE mvBest, MOVE mvReply) {
  if (mvBest.IsNull()) {
    UciSend("bestmove 0000\n");
  } else if (mvReply.IsNull()) {
    UciSend("bestmove %s\n", MoveToCoordinate(mvBest).sz);
  } else {
    UciSend("bestmove %s ponder %s\n", MoveToCoordinate(mvBest).sz, MoveToCoordinate(mvReply).sz);
  }
}

void EndUciSearch() {
  g_Options.ThinkingNow = FALSE;
  g_Options.PonderingNow = FALSE;
}

// The interface confirmed the move pondered on: the search goes on as the
// search of the engine's move, under the clock of the go.
void ConvertPonderSearch() {
  g_fPonderHitSeen = true;
  if (!g_Options.PonderingNow) return;
  g_Options.PonderingNow = FALSE;
  g_Options.ThinkingNow = TRUE;
  if (!g_Go.fInfinite) SetUciMoveTimer(g_Go, TRUE);
}

void NoteGoAhead(UCI_SEARCH_LINE eServed) {
  if (eServed == UCI_LINE_STOP) g_fStopSeen = true;
  if (eServed == UCI_LINE_PONDERHIT) ConvertPonderSearch();
}

}  // namespace

void PollUciInputDuringSearch() {
  // The lines before a quit are still answered (an isready, say), and the
  // quit line itself stops the search.
  while (PendingInputEvents.load(std::memory_order_relaxed) != 0 && !IsTimerFlagSet(TIMER_STOP)) {
    const char* szLine = PeekNextInput();
    if (szLine == nullptr) break;
    const UCI_SEARCH_LINE eServed = ServeUciLineDuringSearch(szLine);
    RemoveExaminedInput(szLine);
    NoteGoAhead(eServed);
    if (eServed == UCI_LINE_STOP) SetTimerFlag(TIMER_STOP);
  }
  if (g_fExitProgram && !IsTimerFlagSet(TIMER_STOP)) {
    g_fStopSeen = true;
    SetTimerFlag(TIMER_STOP);
  }
  // Nobody will say "stop" once input has ended: a search that waits for
  // the word, or has no limit of its own, ends.
  const bool fNoLimit = !g_Go.fMoveTime && !g_Go.fTime[GetRootPosition()->uToMove] && g_Go.uDepth == 0 &&
                        g_Go.uMate == 0 && g_Go.u64Nodes == 0;
  const bool fWaitsForWord = g_Go.fInfinite || g_Options.PonderingNow || fNoLimit;
  if (fWaitsForWord && HasInputEnded() && PendingInputEvents.load() == 0 && !IsTimerFlagSet(TIMER_STOP)) {
    g_fStopSeen = true;
    SetTimerFlag(TIMER_STOP);
  }
}

void UciGo(std::string_view sArguments) {
  ParseGo(sArguments, &g_Go);
  g_fStopSeen = false;
  g_fPonderHitSeen = false;
  const UCI_GO& go = g_Go;
  const POSITION pos = *GetRootPosition();
  g_Options.SearchDepthLimit = DepthLimit(go);
  g_Options.u64NodeLimit = go.u64Nodes;
  // searchmoves: every other root move is left out.  Each go names its own.
  IncludeAllRootMoves();
  if (go.uOnly != 0) {
    const UINT64 u64Sig = PositionSig(&pos);
    ExcludeAllRootMoves(u64Sig);
    for (ULONG i = 0; i < go.uOnly; i++) IncludeRootMove(u64Sig, go.rgmvOnly[i]);
  }

  SEARCHER_THREAD_CONTEXT* ctx = g_MainSearcherContext.get();
  InitializeSearcherContext(&pos, ctx);
  g_Options.PonderingNow = go.fPonder ? TRUE : FALSE;
  g_Options.ThinkingNow = go.fPonder ? FALSE : TRUE;
  g_Options.fPonderMoveWasPlayed = FALSE;
  const bool fWaitsForWord = go.fInfinite || go.fPonder;

  // A book move answers a search of the engine's move at once.
  if (!fWaitsForWord && !g_fUciAnalyseMode && go.uOnly == 0) {
    const MOVE mvBook = ProbeBookBeforeSearch(&pos, FALSE);
    if (!mvBook.IsNull()) {
      SendBestMove(mvBook, MOVE{0});
      EndUciSearch();
      return;
    }
  }

  HalveHistory();
  AdvanceHashDate();
  if (fWaitsForWord) {
    SetUntimedSearchTimer(NODE_CHECK_MASK_PONDER);
  } else {
    SetUciMoveTimer(go, FALSE);
  }
  ResetHelperStatistics();
  IterativeDeepening(ctx);

  // Under "go infinite" and "go ponder" the move waits for the word.
  const bool fWaiting = go.fInfinite ? !g_fStopSeen : (go.fPonder && !g_fStopSeen && !g_fPonderHitSeen);
  if (fWaiting) {
    for (;;) {
      const UCI_SEARCH_LINE eServed = WaitForUciGoAhead();
      NoteGoAhead(eServed);
      if (eServed == UCI_LINE_STOP || !go.fInfinite) break;
    }
  }
  SendBestMove(ctx->mvRootBest, ctx->mvRootBest.IsNull() ? MOVE{0} : ExpectedReply(ctx));
  EndUciSearch();
}
