#include "frame/think.h"


#include "base/options.h"
#include "base/panic.h"
#include "base/trace.h"
#include "book/book.h"
#include "game/clock.h"
#include "frame/prompt.h"
#include "movegen/san.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/hash.h"
#include "search/hashmove.h"
#include "search/helpers.h"
#include "search/history.h"
#include "search/root.h"
#include "search/tables.h"
#include "search/thinking.h"
#include "search/timer.h"
#include "tools/suite.h"

SEARCHER_CONTEXT_PTR g_MainSearcherContext;
SEARCHER_CONTEXT_PTR g_PonderSearcherContext;
ULONG g_uResignCount = 0;

namespace {

// While resignation is counting, the searches of one position share the
// time of the first: the position's signature and when that search began.
struct RESIGN_RESEARCH {
  FLAG fPending;
  UINT64 u64Sig;
  double dStartTime;
};
RESIGN_RESEARCH g_ResignResearch{};

// Set by CancelEngineMove during a search; cleared when a search starts.
bool g_fMoveCancelled = false;

// When the engine's clock began to run for the move being searched: the
// start of a thinking search, or the moment the predicted move arrived.
double g_dMoveClockStart = 0;

GAME_RESULT InProgress() { return MakeResult(RESULT_IN_PROGRESS, ""); }

// The outcome once the engine's move is in the game: the position after
// the move decides (mate, stalemate, material, fifty moves), with the
// game's repetitions.  ctx's search is over; its root results are kept.
GAME_RESULT OutcomeAfterMove(SEARCHER_THREAD_CONTEXT* ctx) {
  InitializeLightweightSearcherContext(GetRootPosition(), ctx);
  return CheckGameOver(ctx);
}

void EndSearch() {
  g_Options.ThinkingNow = FALSE;
  g_Options.PonderingNow = FALSE;
}

// Resignation after a thinking search: whether the move is played.  While
// the count runs, the next search of this position keeps this one's start.
bool KeepsPlaying(const POSITION* pos, GAME_RESULT* pOutcome) {
  g_ResignResearch.fPending = FALSE;
  const INT iThreshold = g_Options.ResignThreshold;
  if (iThreshold == 0 || g_iRootScore[pos->uToMove] >= iThreshold) {
    g_uResignCount = 0;
    return true;
  }
  g_uResignCount++;
  if (g_uResignCount >= 3) {
    *pOutcome = pos->uToMove == WHITE ? MakeResult(RESULT_BLACK_WON, "white resigned")
                                      : MakeResult(RESULT_WHITE_WON, "black resigned");
    Trace("tellics resign\n");
    return false;
  }
  g_ResignResearch = RESIGN_RESEARCH{TRUE, PositionSig(pos), g_MoveTimer.dStartTime};
  return false;
}

}  // namespace

void InitializeThinkContexts() {
  // Made and written once, so that no search waits for their pages.
  if (!g_MainSearcherContext) {
    g_MainSearcherContext = NewSearcherContext();
    PrefaultSearcherContext(nullptr, g_MainSearcherContext.get());
  }
  if (!g_PonderSearcherContext) {
    g_PonderSearcherContext = NewSearcherContext();
    PrefaultSearcherContext(nullptr, g_PonderSearcherContext.get());
  }
}

void CleanupThinkContexts() {
  g_MainSearcherContext.reset();
  g_PonderSearcherContext.reset();
}

void CancelEngineMove() { g_fMoveCancelled = true; }

FLAG MakeTheMove(SEARCHER_THREAD_CONTEXT* ctx, FLAG fSearched) {
  if (!g_Options.ThinkingNow) {
    EndSearch();
    return FALSE;
  }
  if (g_Options.fPonderMoveWasPlayed) {
    const MOVE mvPredicted = g_Options.MoveToPonder;
    if (!GameListAddMove(mvPredicted)) PanicAt(SITE_PONDER_MOVE_REFUSED, GetRootPosition(), mvPredicted.uMove, 0, 0);
    g_Options.fPonderMoveWasPlayed = FALSE;
  }
  if (g_fMoveCancelled) {
    // The search's statistics still tell what it did.
    if (g_Options.VerbosePosting && fSearched) PrintSearchStatistics(ctx);
    EndSearch();
    return FALSE;
  }
  const MOVE mv = ctx->mvRootBest;
  if (g_Options.Xboard) {
    Trace("move %s\n", MoveToCoordinate(mv).sz);
  } else {
    Trace("move %s\n", MoveToSanWithCheckMark(mv, &ctx->sPosition).sz);
  }
  if (!GameListAddMove(mv)) PanicAt(SITE_OWN_MOVE_REFUSED, GetRootPosition(), mv.uMove, 0, 0);
  const ULONG uMover = ctx->sPosition.uToMove;
  ChargeEngineClock(TimerTimeStamp() - g_dMoveClockStart, g_uMoveNum[uMover] - 1);
  if (g_Options.VerbosePosting && fSearched) PrintSearchStatistics(ctx);
  // A test problem ends with the move, whatever is printed.
  ScriptProblemDone(mv);
  EndSearch();
  return TRUE;
}

GAME_RESULT Think(const POSITION* pos) {
  SEARCHER_THREAD_CONTEXT* ctx = g_MainSearcherContext.get();
  ResetSearcherContext(pos, ctx);
  g_MoveTimer.bvFlags = 0;
  g_Options.PonderingNow = FALSE;
  g_Options.ThinkingNow = TRUE;
  g_Options.fPonderMoveWasPlayed = FALSE;
  g_fMoveCancelled = false;
  Trace("The root position is: %s\n", PositionToFenString(pos, GameListFullMoveNumber()).c_str());
  HalveHistory();
  AdvanceHashDate();
  g_dMoveClockStart = TimerTimeStamp();

  const MOVE mvBook = ProbeBookBeforeSearch(pos, g_fSuiteProblemActive);
  if (!mvBook.IsNull()) {
    // No search starts: the time stamp of the line that asked for this
    // move must not start a later one.
    SetMoveTimerStartStamp(0);
    g_ResignResearch.fPending = FALSE;
    ctx->mvRootBest = mvBook;
    MakeTheMove(ctx, FALSE);
    return OutcomeAfterMove(ctx);
  }

  if (g_ResignResearch.fPending && g_ResignResearch.u64Sig == PositionSig(pos)) {
    SetMoveTimerStartStamp(g_ResignResearch.dStartTime);
  }
  SetMoveTimer(FALSE, g_uMoveNum[pos->uToMove]);
  g_dMoveClockStart = g_MoveTimer.dStartTime;
  ResetHelperStatistics();
  const GAME_RESULT atRoot = GeneratePositionResult(ctx);
  if (atRoot.eResult != RESULT_IN_PROGRESS) {
    g_ResignResearch.fPending = FALSE;
    EndSearch();
    return atRoot;
  }
  IterativeDeepening(ctx);

  GAME_RESULT outcome = InProgress();
  if (!g_fMoveCancelled && !KeepsPlaying(pos, &outcome)) {
    EndSearch();
    return outcome;
  }
  if (!MakeTheMove(ctx, TRUE)) return InProgress();
  return OutcomeAfterMove(ctx);
}

GAME_RESULT Ponder(const POSITION* pos, FLAG* pfReplied) {
  if (pfReplied) *pfReplied = FALSE;
  SEARCHER_THREAD_CONTEXT* ctx = g_PonderSearcherContext.get();
  ResetSearcherContext(pos, ctx);
  g_Options.PonderingNow = TRUE;
  g_Options.ThinkingNow = FALSE;
  g_Options.fPonderMoveWasPlayed = FALSE;
  g_fMoveCancelled = false;
  // The thinking search after the opponent's move counts from when that
  // move was read, not from a line served before this search.
  SetMoveTimerStartStamp(0);
  if (g_Options.eGameMode == FORCE_MODE) {
    EndSearch();
    return InProgress();
  }
  // The move the last search expects the opponent to play, made only when
  // it is one of the legal moves here: the hash table may hold another
  // position's move under the same signature.
  const MOVE mvPredicted = MakeStoredMove(ctx, GetMoveFromHash(pos));
  if (mvPredicted.IsNull()) {
    EndSearch();
    return InProgress();
  }
  g_Options.MoveToPonder = mvPredicted;
  HalveHistory();
  AdvanceHashDate();
  SetPonderTimer();
  PrintStatusPrompt();
  ResetHelperStatistics();
  // A game the predicted move would end is not searched; the opponent has
  // not played the move yet.
  if (GeneratePositionResult(ctx).eResult != RESULT_IN_PROGRESS) {
    EndSearch();
    return InProgress();
  }
  IterativeDeepening(ctx);
  if (!MakeTheMove(ctx, TRUE)) return InProgress();
  if (pfReplied) *pfReplied = TRUE;
  return OutcomeAfterMove(ctx);
}

void ConvertPonderSearch(double dReadTime) {
  Trace("PREDICTED MOVE PLAYED --> converting to search\n");
  g_Options.fPonderMoveWasPlayed = TRUE;
  g_Options.PonderingNow = FALSE;
  g_Options.ThinkingNow = TRUE;
  const double dNow = TimerTimeStamp();
  g_dMoveClockStart = dReadTime > 0 && dReadTime <= dNow ? dReadTime : dNow;
  // The engine's move comes after the predicted one, and its limits count
  // from when that move was read.
  SetMoveTimerStartStamp(g_dMoveClockStart);
  SetMoveTimer(TRUE, g_uMoveNum[FlipColor(GetGameColorToMove())]);
}

void Analyze(const POSITION* pos) {
  SEARCHER_THREAD_CONTEXT* ctx = g_MainSearcherContext.get();
  ResetSearcherContext(pos, ctx);
  EndSearch();
  g_Options.fPonderMoveWasPlayed = FALSE;
  // A thinking search that follows starts from the line that causes it.
  SetMoveTimerStartStamp(0);
  // The interface's next move must stop the analysis at once.
  SetUntimedSearchTimer(NODE_CHECK_MASK_PONDER);
  if (GeneratePositionResult(ctx).eResult != RESULT_IN_PROGRESS) return;
  Trace("The root position is: %s\n", PositionToFenString(pos, GameListFullMoveNumber()).c_str());
  HalveHistory();
  AdvanceHashDate();
  PrintStatusPrompt();
  ResetHelperStatistics();
  IterativeDeepening(ctx);
}
