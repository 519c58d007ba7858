// Evaluations per second of Eval over the positions of the test suites.
//
//     evalbench            the suites of tests/data (make bench-eval)
//
// Every figure evaluates the suite's positions in turn in one context, each
// eight times in a row after copying it into the context, over and over for
// 0.3 seconds; the best of three such runs is printed (other work on the
// machine only ever slows a run down):
//   full, pawn hash warm   the evaluation-hash entry of the position is
//                          forgotten before each call, so every call is a
//                          full evaluation; the pawn entry stays (the usual
//                          case in a search, where pawns rarely change)
//   full, both hashes cold both entries are forgotten before each call
//   evaluation-hash hit    nothing is forgotten
//   null window at 0       as in a search's zero-window nodes: lazy
//                          returns where the material is far from even
// and then the pawn hash's hit rate, over the suite positions each
// evaluated once in a fresh context, and over every position of the
// two-ply tree below each of them (all legal moves and replies, evaluated
// in tree order in one context, as a search would visit them).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/pawn_hash.h"
#include "movegen/generate.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/sig.h"
#include "support/engine_tables.h"
#include "support/epd.h"

namespace {

enum class FORGET { EVAL_ENTRY, BOTH_ENTRIES, NOTHING };

constexpr ULONG CALLS_PER_COPY = 8;

struct FIGURE {
  double dEvalsPerSecond;
  UINT64 u64Lazy;
  UINT64 u64Evals;
};

FIGURE Measure(SEARCHER_THREAD_CONTEXT* ctx, const std::vector<POSITION>& positions, FORGET eForget,
               SCORE iAlpha, SCORE iBeta, INT* piChecksum) {
  typedef std::chrono::steady_clock CLOCK;
  UINT64 u64Evals = 0, u64Lazy = 0;
  const CLOCK::time_point start = CLOCK::now();
  double dSeconds = 0;
  do {
    for (const POSITION& pos : positions) {
      ctx->sPosition = pos;
      EVAL_HASH_ENTRY* pEntry = &ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)];
      // No pawn key is 0.
      PAWN_HASH_ENTRY* pPawns = PawnHashEntry(ctx, PawnHashKey(&pos));
      for (ULONG k = 0; k < CALLS_PER_COPY; k++) {
        if (eForget != FORGET::NOTHING) pEntry->u64Key = 0;
        if (eForget == FORGET::BOTH_ENTRIES) pPawns->u64Key = 0;
        *piChecksum += Eval(ctx, iAlpha, iBeta);
      }
    }
    u64Evals += positions.size() * CALLS_PER_COPY;
    u64Lazy += ctx->sCounters.u64LazyEvals;
    ctx->sCounters.u64LazyEvals = 0;
    dSeconds = std::chrono::duration<double>(CLOCK::now() - start).count();
  } while (dSeconds < 0.3);
  return FIGURE{static_cast<double>(u64Evals) / dSeconds, u64Lazy, u64Evals};
}

// Evaluates every position below ctx's down to uDepth plies, in tree order.
void EvaluateTree(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, INT* piChecksum) {
  *piChecksum += Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  if (uDepth == 0) return;
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  const ULONG uPly = ctx->uPly;
  for (ULONG i = ctx->sMoveStack.uBegin[uPly]; i < ctx->sMoveStack.uEnd[uPly]; i++) {
    const MOVE mv = ctx->sMoveStack.mvf[i].mv;
    if (!MakeMove(ctx, mv)) continue;
    EvaluateTree(ctx, uDepth - 1, piChecksum);
    UnmakeMove(ctx, mv);
  }
}

void PrintPawnHashHits(const char* szLabel, const COUNTERS& counters) {
  printf("  pawn hash, %-30s %5.1f%% hits of %llu probes\n", szLabel,
         counters.u64PawnProbes ? 100.0 * static_cast<double>(counters.u64PawnHits) /
                                      static_cast<double>(counters.u64PawnProbes)
                                : 0.0,
         static_cast<unsigned long long>(counters.u64PawnProbes));
}

}  // namespace

int main() {
  EnsureEngineTables();

  std::vector<POSITION> positions;
  for (const std::string& sFen : ReadAllSuitePositions()) {
    POSITION pos;
    if (FenToPosition(&pos, sFen.c_str())) positions.push_back(pos);
  }
  if (positions.empty()) {
    fprintf(stderr, "evalbench: no positions in %s\n", BRENVIK_TEST_DATA);
    return 1;
  }
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());

  INT iChecksum = 0;
  struct ROW {
    const char* szLabel;
    FORGET eForget;
    SCORE iAlpha, iBeta;
  } rows[] = {
      {"full, pawn hash warm", FORGET::EVAL_ENTRY, -INFINITY_SCORE, INFINITY_SCORE},
      {"full, both hashes cold", FORGET::BOTH_ENTRIES, -INFINITY_SCORE, INFINITY_SCORE},
      {"evaluation-hash hit", FORGET::NOTHING, -INFINITY_SCORE, INFINITY_SCORE},
      {"null window at 0", FORGET::EVAL_ENTRY, 0, 1},
  };
  printf("Eval over %zu positions of the suites in tests/data:\n", positions.size());
  for (const ROW& row : rows) {
    FIGURE figure = Measure(ctx.get(), positions, row.eForget, row.iAlpha, row.iBeta, &iChecksum);
    for (int iRun = 1; iRun < 3; iRun++) {
      const FIGURE again = Measure(ctx.get(), positions, row.eForget, row.iAlpha, row.iBeta, &iChecksum);
      if (again.dEvalsPerSecond > figure.dEvalsPerSecond) figure = again;
    }
    printf("  %-24s %12.0f evals/sec", row.szLabel, figure.dEvalsPerSecond);
    if (figure.u64Lazy != 0) printf("  (%.0f%% lazy)", 100.0 * static_cast<double>(figure.u64Lazy) / static_cast<double>(figure.u64Evals));
    printf("\n");
  }

  COUNTERS once{}, tree{};
  InitializeSearcherContext(nullptr, ctx.get());
  for (const POSITION& pos : positions) {
    ctx->sPosition = pos;
    iChecksum += Eval(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
  }
  once = ctx->sCounters;
  InitializeSearcherContext(nullptr, ctx.get());
  for (const POSITION& pos : positions) {
    ctx->sPosition = pos;
    ctx->uPly = 0;
    EvaluateTree(ctx.get(), 2, &iChecksum);
  }
  tree = ctx->sCounters;
  PrintPawnHashHits("each position once", once);
  PrintPawnHashHits("two-ply trees below them", tree);
  printf("  (checksum %d)\n", iChecksum);
  return 0;
}
