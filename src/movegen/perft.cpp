#include "movegen/perft.h"

#include <cerrno>
#include <cstdlib>

#include "base/platform.h"
#include "base/trace.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "movegen/see.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/move.h"

namespace {

const char* Plural(UINT64 u64Count) { return u64Count == 0 || u64Count == 1 ? "" : "s"; }

PERFT_INPUT_POLL g_pPerftInputPoll = nullptr;

}  // namespace

// The generator, make and unmake are inlined here (the optimised build sees
// their code across files), as they will be in the search's node routine:
// perft measures them as the search runs them.  The rare cases stay out of
// line on their own.
[[gnu::flatten]] void PerftCount(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, PERFT_COUNTS* pCounts) {
  pCounts->u64Calls++;
  if (uDepth == 0) {
    pCounts->u64Leaves++;
    return;
  }
  if ((++pCounts->u64Generates & (PERFT_POLL_INTERVAL - 1)) == 0 && g_pPerftInputPoll && g_pPerftInputPoll()) {
    pCounts->fStopped = TRUE;
  }
  if (pCounts->fStopped) return;
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  const ULONG uPly = ctx->uPly;
  const MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uEnd = ms->uEnd[uPly];  // the plies below leave this list alone
  if (uDepth == 1) {
    // Every move of the last ply is played and taken back; nothing of the
    // position after it is read, so the board and lists alone change.
    const LEGALITY_INFO legal = PlyLegality(ctx);
    UINT64 u64Legal = 0;
    for (ULONG i = ms->uBegin[uPly]; i < uEnd; i++) u64Legal += TryMoveOnBoard(ctx, ms->mvf[i].mv, legal);
    pCounts->u64Calls += u64Legal;
    pCounts->u64Leaves += u64Legal;
    return;
  }
  for (ULONG i = ms->uBegin[uPly]; i < uEnd; i++) {
    const MOVE mv = ms->mvf[i].mv;
    if (MakeMove(ctx, mv)) {
      PerftCount(ctx, uDepth - 1, pCounts);
      UnmakeMove(ctx, mv);
      if (pCounts->fStopped) return;
    }
  }
}

void SetPerftInputPoll(PERFT_INPUT_POLL pPoll) { g_pPerftInputPoll = pPoll; }

void Perft(const char*, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    Trace("Usage: perft <required_depth>\n");
    return;
  }
  char* pEnd = nullptr;
  errno = 0;
  const long lDepth = strtol(argv[1], &pEnd, 10);
  // Depths the context cannot hold are refused like negative ones.
  if (pEnd == argv[1] || errno == ERANGE || lDepth < 0 || lDepth > static_cast<long>(MAX_PERFT_DEPTH)) {
    Trace("Error: invalid depth.\n");
    return;
  }
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeLightweightSearcherContext(pos, ctx.get());
  PERFT_COUNTS total{};
  const double dStart = SystemTimeStamp();
  for (ULONG uDepth = 1; uDepth <= static_cast<ULONG>(lDepth); uDepth++) {
    total.u64Leaves = 0;
    PerftCount(ctx.get(), uDepth, &total);
    if (total.fStopped) {
      Trace("Perft: stopped during depth %u.\n", uDepth);
      break;
    }
    Trace("%u. %llu node%s, %llu generate%s.\n", uDepth,
          static_cast<unsigned long long>(total.u64Leaves), Plural(total.u64Leaves),
          static_cast<unsigned long long>(total.u64Generates), Plural(total.u64Generates));
  }
  const double dElapsed = SystemTimeStamp() - dStart;
  Trace("%llu total nodes, %llu total generates in %6.2f seconds.\n",
        static_cast<unsigned long long>(total.u64Calls),
        static_cast<unsigned long long>(total.u64Generates), dElapsed);
  Trace("That's approx %.0f moves/sec\n",
        dElapsed > 0 ? static_cast<double>(total.u64Calls) / dElapsed : 0.0);
}

void TestGenerate(POSITION* pos) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  ctx->sPosition = *pos;
  const bool fInCheck = InCheck(pos, pos->uToMove) != 0;
  GenerateMoves(ctx.get(), MOVE{0}, fInCheck ? GENERATE_ESCAPES : GENERATE_ALL_MOVES);
  ULONG uLegal = 0;
  VisitLegalMoves(ctx.get(), [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    uLegal++;
    Trace("%2u. %s (%d)\t", uLegal, MoveToSan(entry.mv, &ctx->sPosition).sz, entry.iValue);
    if (uLegal % 3 == 0) Trace("\n");
    return true;
  });
  Trace("\n%u legal move(s).\n", uLegal);
}

void TestSee(const char*, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 3) {
    Trace("Usage: test see <required-move>\n");
    return;
  }
  const char* szMove = argv[2];
  MOVE mv{0};
  switch (LooksLikeMove(szMove)) {
    case MOVE_TEXT_COORDINATE: mv = ParseCoordinateMove(szMove, pos); break;
    case MOVE_TEXT_SAN: mv = ParseSanMove(szMove, pos); break;
    default: break;
  }
  // The coordinate reader checks only the squares: the move must also be
  // one of the position's legal moves.
  if (!mv.IsNull()) {
    SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
    InitializeLightweightSearcherContext(pos, ctx.get());
    mv = MakeGeneratedMove(ctx.get(), mv);
  }
  if (mv.IsNull()) {
    Trace("Error (invalid move): '%s'\n", szMove);
    return;
  }
  Trace("SEE says that the value of move '%s' is %d\n", szMove, SEE(pos, mv));
}
