// UCI's "info" lines: the search's reporters (search/thinking.h) write
// every line of the root and the root move being searched in UCI's form.

#include <cinttypes>
#include <cstdio>

#include "frame/uci_internal.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/tables.h"
#include "search/thinking.h"

namespace {

// "cp N" or "mate N" (moves, negative when the engine is mated).
typedef FIXED_TEXT<24> UCI_SCORE_TEXT;
UCI_SCORE_TEXT UciScoreText(SCORE iScore) {
  UCI_SCORE_TEXT text;
  if (iScore > NMATE && iScore <= INFINITY_SCORE) {
    snprintf(text.sz, sizeof(text.sz), "mate %d", (INFINITY_SCORE - iScore + 1) / 2);
  } else if (iScore < -NMATE && iScore >= -INFINITY_SCORE) {
    snprintf(text.sz, sizeof(text.sz), "mate -%d", (INFINITY_SCORE + iScore + 1) / 2);
  } else {
    snprintf(text.sz, sizeof(text.sz), "cp %d", iScore);
  }
  return text;
}

}  // namespace

void ReportUciLine(SEARCHER_THREAD_CONTEXT* ctx, const ROOT_LINE_REPORT& report) {
  const double dMs = report.dSeconds > 0 ? report.dSeconds * 1000 : 0;
  const UINT64 u64Ms = static_cast<UINT64>(dMs);
  const UINT64 u64Nodes = ctx->sCounters.u64Nodes;
  const UINT64 u64Nps = dMs >= 1 ? static_cast<UINT64>(static_cast<double>(u64Nodes) * 1000 / dMs) : 0;
  const char* szBound = report.uKind == THINKING_FAIL_HIGH  ? " lowerbound"
                        : report.uKind == THINKING_FAIL_LOW ? " upperbound"
                                                            : "";
  ULONG uSelDepth = ctx->sCounters.uMaxPly - ctx->uPly;
  if (uSelDepth < report.uDepth) uSelDepth = report.uDepth;
  // A fail low has no line of its own.
  const PV_TEXT line = report.uKind == THINKING_FAIL_LOW ? PV_TEXT{} : LineToText(ctx, report.pLine, TRUE);
  UciSend("info depth %u seldepth %u multipv %u score %s%s nodes %" PRIu64 " nps %" PRIu64
          " hashfull %u tbhits %u time %" PRIu64 "%s%s\n",
          report.uDepth, uSelDepth, report.uLine, UciScoreText(report.iScore).sz, szBound, u64Nodes, u64Nps,
          HashFullPermille(), ctx->sCounters.uTablebaseHits, u64Ms, line.sz[0] ? " pv " : "", line.sz);
}

void ReportUciCurrentMove(MOVE mv, ULONG uNumber, double /*dSeconds*/) {
  UciSend("info depth %u currmove %s currmovenumber %u\n", g_uIterationDepth, MoveToCoordinate(mv).sz, uNumber);
}
