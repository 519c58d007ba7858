#include "search/thinking.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/options.h"
#include "base/platform.h"
#include "base/trace.h"
#include "movegen/san.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/hashmove.h"
#include "search/helpers.h"
#include "search/search.h"
#include "search/tables.h"
#include "search/timer.h"

namespace {

// A principal variation being written: pieces are added whole or not at all.
struct PV_WRITER {
  PV_TEXT text;
  size_t uLength = 0;
  bool fCoordinate = false;  // coordinate notation, no markers

  bool Fits(size_t uChars) const { return uLength + uChars <= PV_TEXT_MAX_CHARS; }
  void Append(std::string_view s) {
    memcpy(text.sz + uLength, s.data(), s.size());
    uLength += s.size();
    text.sz[uLength] = '\0';
  }
};

// Makes mv at ctx's ply and appends its SAN in the position it is made
// from (with "+" for a check and "#" for a mate) and a blank.  A move of
// the search's own line (fStored clear) was generated for this position:
// make's test of the king is all it needs beyond the soundness test.  A
// move read from the hash table is made only when it is a generated legal
// move.  Returns the move as made, or 0 with nothing made and nothing
// written: make refused it, no ply is left to make it from, or its text
// does not fit.
MOVE MakeAndAppend(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, bool fStored, PV_WRITER* pWriter) {
  if (ctx->uPly >= LAST_SEARCH_PLY) return MOVE{0};
  const POSITION before = ctx->sPosition;
  MOVE made{0};
  if (fStored) {
    made = MakeStoredMove(ctx, mv);
  } else if (IsHashMoveSound(&before, mv, InCheck(&before, before.uToMove)) && MakeMove(ctx, mv)) {
    made = mv;
  }
  if (made.IsNull()) return made;
  const SAN_TEXT san = pWriter->fCoordinate ? SAN_TEXT{} : MoveToSanWithCheckMark(made, &before);
  const MOVE_TEXT coordinate = pWriter->fCoordinate ? MoveToCoordinate(made) : MOVE_TEXT{};
  const std::string_view sSan(pWriter->fCoordinate ? coordinate.sz : san.sz);
  if (!pWriter->Fits(sSan.size() + 1)) {
    UnmakeMove(ctx, made);
    return MOVE{0};
  }
  pWriter->Append(sSan);
  pWriter->Append(" ");
  return made;
}

// The moves the hash table holds for the positions from ctx's on, each
// made as it is written.  Helpers may be writing the table meanwhile, and a
// line of stored moves may repeat positions for ever: every move is
// checked, and the walk ends at the last ply.
void AppendPVFromHash(SEARCHER_THREAD_CONTEXT* ctx, PV_WRITER* pWriter) {
  if (g_pHashTable == nullptr) return;
  for (;;) {
    const MOVE mv = GetMoveFromHash(&ctx->sPosition);
    if (mv.IsNull() || MakeAndAppend(ctx, mv, true, pWriter).IsNull()) return;
  }
}

ROOT_LINE_REPORTER g_pRootLineReporter = nullptr;
ROOT_MOVE_REPORTER g_pRootMoveReporter = nullptr;

}  // namespace

void SetRootLineReporter(ROOT_LINE_REPORTER pReporter) { g_pRootLineReporter = pReporter; }
ROOT_LINE_REPORTER GetRootLineReporter() { return g_pRootLineReporter; }
void SetRootMoveReporter(ROOT_MOVE_REPORTER pReporter) { g_pRootMoveReporter = pReporter; }
ROOT_MOVE_REPORTER GetRootMoveReporter() { return g_pRootMoveReporter; }

SCORE XboardScore(SCORE iScore) {
  if (iScore > NMATE && iScore <= INFINITY_SCORE) return XBOARD_MATE_SCORE + (INFINITY_SCORE - iScore + 1) / 2;
  if (iScore < -NMATE && iScore >= -INFINITY_SCORE) return -XBOARD_MATE_SCORE - (INFINITY_SCORE + iScore) / 2;
  return iScore;
}

THINKING_TEXT FormatThinkingLine(FLAG fXboard, ULONG uKind, ULONG uDepth, SCORE iScore, double dSeconds,
                                 UINT64 u64Nodes, const char* szLine) {
  THINKING_TEXT text;
  if (!(dSeconds >= 0)) dSeconds = 0;
  if (fXboard) {
    // Centiseconds, truncated; a search of more than 497 days would pass
    // the field.
    const double dCentiseconds = dSeconds * 100;
    const ULONG uCs = dCentiseconds < 4.0e9 ? static_cast<ULONG>(dCentiseconds) : 4000000000u;
    iScore = XboardScore(iScore);
    switch (uKind) {
      case THINKING_FAIL_LOW:
        snprintf(text.sz, sizeof(text.sz), "%2u %6d %5u %-12" PRIu64 " FL --\n", uDepth, iScore, uCs, u64Nodes);
        break;
      case THINKING_FAIL_HIGH:
        snprintf(text.sz, sizeof(text.sz), "%2u %6d %5u %-12" PRIu64 " %s ++\n", uDepth, iScore, uCs, u64Nodes,
                 szLine);
        break;
      default:
        snprintf(text.sz, sizeof(text.sz), "%2u %6d %5u %-12" PRIu64 " %s\n", uDepth, iScore, uCs, u64Nodes, szLine);
        break;
    }
    return text;
  }
  const SCORE_TEXT score = ScoreToText(iScore);
  const TIME_TEXT time = TimeToText(dSeconds);
  switch (uKind) {
    case THINKING_FAIL_LOW:
      snprintf(text.sz, sizeof(text.sz), "%2u- %5s  %-9s  %-11" PRIu64 "  FL --\n", uDepth, score.sz, time.sz,
               u64Nodes);
      break;
    case THINKING_FAIL_HIGH:
      snprintf(text.sz, sizeof(text.sz), "%2u+ %5s  %-9s  %-11" PRIu64 "  %s ++\n", uDepth, score.sz, time.sz,
               u64Nodes, szLine);
      break;
    default:
      snprintf(text.sz, sizeof(text.sz), "%2u  %5s  %-9s  %-11" PRIu64 "  %s\n", uDepth, score.sz, time.sz,
               u64Nodes, szLine);
      break;
  }
  return text;
}

void PrintThinkingLine(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, SCORE iScore, MOVE mv) {
  const double dSeconds = TimerTimeStamp() - g_MoveTimer.dStartTime;
  ULONG uKind = THINKING_NEW_BEST;
  if (iScore <= iAlpha) {
    uKind = THINKING_FAIL_LOW;
  } else if (iScore >= iBeta) {
    uKind = THINKING_FAIL_HIGH;
    CopyText(ctx->szLastPV, sizeof(ctx->szLastPV), MoveToSanWithCheckMark(mv, &ctx->sPosition).sz);
  } else {
    CopyText(ctx->szLastPV, sizeof(ctx->szLastPV), PVToString(ctx).sz);
  }
  if (g_pRootLineReporter) {
    const ULONG uRoot = ctx->uPly;
    const MOVE rgmvRefutation[2] = {mv, MOVE{0}};
    const MOVE* pLine = uKind == THINKING_FAIL_HIGH ? rgmvRefutation : &ctx->sPlyInfo[uRoot].PV[uRoot];
    g_pRootLineReporter(ctx, ROOT_LINE_REPORT{uKind, g_uIterationDepth, 1, iScore, dSeconds, pLine});
    return;
  }
  if (!(g_Options.ThinkingNow || IsAnalysing()) || !g_Options.PostLines) return;
  // The first moments of a search stay quiet: its early lines change too
  // fast to be read.  An analysis shows every line at once: a position
  // solved within the first moments would show nothing at all.
  if (!IsAnalysing() && !(dSeconds > 0.35 || (dSeconds > 0.15 && g_Options.VerbosePosting))) return;
  Trace("%s", FormatThinkingLine(g_Options.Xboard, uKind, g_uIterationDepth, iScore, dSeconds,
                                 ctx->sCounters.u64Nodes, ctx->szLastPV)
                  .sz);
}

void PrintRootLine(SEARCHER_THREAD_CONTEXT* ctx, const ROOT_LINE_REPORT& report) {
  const PV_TEXT line = LineToText(ctx, report.pLine, FALSE);
  if (report.uLine == 1) CopyText(ctx->szLastPV, sizeof(ctx->szLastPV), line.sz);
  if (g_pRootLineReporter) {
    g_pRootLineReporter(ctx, report);
    return;
  }
  if (!(g_Options.ThinkingNow || IsAnalysing()) || !g_Options.PostLines) return;
  Trace("%s", FormatThinkingLine(g_Options.Xboard, report.uKind, report.uDepth, report.iScore, report.dSeconds,
                                 ctx->sCounters.u64Nodes, line.sz)
                  .sz);
}

PV_TEXT LineToText(const SEARCHER_THREAD_CONTEXT* ctx, const MOVE* pLine, FLAG fCoordinate) {
  PV_WRITER writer;
  writer.fCoordinate = fCoordinate != FALSE;
  SEARCHER_THREAD_CONTEXT* pScratch = LineScratchContext(&ctx->sPosition);
  // A line ends at the last ply, if not before.
  for (ULONG i = 0; ctx->uPly + i < MAX_PLY_PER_SEARCH; i++) {
    const MOVE mv = pLine[i];
    if (mv.IsNull()) break;
    if (mv == HASHMOVE) {
      if (!writer.fCoordinate && writer.Fits(5)) writer.Append("<TT> ");
      AppendPVFromHash(pScratch, &writer);
      break;
    }
    if (mv == RECOGNMOVE || mv == DRAWMOVE) {
      const std::string_view sMarker = mv == RECOGNMOVE ? "<REC>" : "<=>";
      if (!writer.fCoordinate && writer.Fits(sMarker.size())) writer.Append(sMarker);
      break;
    }
    if (MakeAndAppend(pScratch, mv, false, &writer).IsNull()) break;
    if (writer.uLength >= PV_TEXT_LAST_MOVE_START) break;
  }
  // Coordinate lines are read word by word: no blank at the end.
  if (writer.fCoordinate && writer.uLength > 0 && writer.text.sz[writer.uLength - 1] == ' ') {
    writer.text.sz[--writer.uLength] = '\0';
  }
  return writer.text;
}

PV_TEXT PVToString(const SEARCHER_THREAD_CONTEXT* ctx) {
  const ULONG uStart = ctx->uPly;
  return LineToText(ctx, &ctx->sPlyInfo[uStart].PV[uStart], FALSE);
}

void PrintSearchStatistics(const SEARCHER_THREAD_CONTEXT* ctx) {
  double T = (g_MoveTimer.dEndTime + 0.01) - g_MoveTimer.dStartTime;
  if (!(T > 0)) T = 0.01;
  const COUNTERS& c = ctx->sCounters;
  const double dNodes = static_cast<double>(c.u64Nodes);
  Trace("---------------------------------------------\nSearched for %5.1f seconds, saw %" PRIu64 " nodes (%" PRIu64
        " qnodes) (%6.0f nps).\n",
        T, c.u64Nodes, c.u64QNodes, dNodes / T);
  if (g_Options.ThinkingNow) {
    // At most 255 characters: a long line is cut.
    char szLine[256];
    if (snprintf(szLine, sizeof(szLine), "d%u, %s, %3.1fs, %6.0fknps, PV=%s", ctx->uRootDepth >> 6,
                 ScoreToText(ctx->iRootScore).sz, T, dNodes / T * 0.001, ctx->szLastPV) < 0) {
      szLine[0] = '\0';
    }
    Trace("tellothers %s\n", szLine);
  }
  if (c.uSplits != 0) {
    Trace("Split %u times total ", c.uSplits);
    Trace("(~%7.2fx/sec).\n", c.uSplits / T);
    Trace("  ...%u (%5.2f percent) terminated early.\n", c.uSplitsTerminated,
          c.uSplitsTerminated / (c.uSplits + 1.0) * 100);
    for (ULONG i = 0; i < HelperThreadCount(); i++) {
      Trace("Helper thread %u: %5.2f percent busy.\n", i, HelperBusyPercent(i));
    }
  }
  const double dProbes = static_cast<double>(c.u64HashProbes) + 1;
  Trace("Hashing percentages: (%5.3f total, %5.3f useful)\n", c.u64HashHits / dProbes * 100,
        c.u64HashUseful / dProbes * 100);
  Trace("Pawn hash hitrate: %5.3f percent.\n", c.u64PawnHits / (c.u64PawnProbes + 1.0) * 100);
  Trace("Null move cutoff rate: %5.3f percent.\n", c.u64NullCutoffs / (c.u64NullMoves + 1.0) * 100);
  Trace("First move beta cutoff rate was %5.3f percent.\n", c.u64FirstMoveCutoffs / (c.u64BetaCutoffs + 1.0) * 100);
  const double dEvals = static_cast<double>(c.u64EvalHashHits + c.u64LazyEvals + c.u64FullEvals) + 1;
  Trace("Eval percentages: (%5.2f hash, %5.2f lazy, %5.2f full)\n", c.u64EvalHashHits / dEvals * 100,
        c.u64LazyEvals / dEvals * 100, c.u64FullEvals / dEvals * 100);
  Trace("Extensions: (%u +, %u q+, %u 1mv, %u !kmvs, %u mult+, %u pawn\n             %u threat, %u zug, %u sing, "
        "%u endg, %u bm, %u recap)\n",
        c.uExtCheck, c.uExtQsearchCheck, c.uExtOneLegalMove, c.uExtNoKingMoves, c.uExtMultiCheck, c.uExtPawn,
        c.uExtThreat, c.uExtZugzwang, c.uExtSingular, c.uExtEndgame, c.uExtBotvinnik, c.uExtRecapture);
}
