#include "tuner/tune.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "base/options.h"
#include "base/platform.h"
#include "eval/eval.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "movegen/generate.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/sig.h"
#include "search/fixed.h"
#include "search/hash.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/timer.h"
#include "support/engine_tables.h"

void InitializeTunerEngine() {
  static bool s_fDone = false;
  if (s_fDone) return;
  s_fDone = true;
  SetDefaultOptions();
  SystemDependentInitialization();
  EnsureEngineTables();
  // The quiescence search stores its exact scores; a small table serves.
  g_Options.uNumHashEntries = 1u << 16;
  InitializeHashSystem();
  ClearSharedSearchTables();
  SetGameRepetitionLookup(nullptr);
  SetSearchInputPoll(nullptr);
  g_Options.u64NodeLimit = 0;
  g_Options.PostLines = FALSE;
  g_Options.eGameMode = FORCE_MODE;
  GameListNewGame(TRUE);
  SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
}

FLAG ResolveToQuiet(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, POSITION* pQuiet) {
  if (InCheck(&pos, pos.uToMove)) return 0;
  InitializeLightweightSearcherContext(&pos, ctx);
  // The root of a quiescence search: standing pat, or a capture or
  // promotion answered by the engine's own quiescence search.
  SCORE iBest = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  MOVE line[MAX_PLY_PER_SEARCH] = {};
  ULONG uLine = 0;
  GenerateMoves(ctx, MOVE{0}, GENERATE_CAPTURES);
  MOVE_STACK* ms = &ctx->sMoveStack;
  for (ULONG i = ms->uBegin[0]; i < ms->uEnd[0]; i++) {
    const MOVE mv = ms->mvf[i].mv;
    // The capture list may hold king moves of an ending; only captures and
    // promotions change what the position is worth.
    if (!mv.IsCaptureOrPromotion() || !MakeMove(ctx, mv)) continue;
    ctx->uQsearchDepth = 0;
    const SCORE s = -QSearch(ctx, -INFINITY_SCORE, -iBest);
    if (s > iBest) {
      iBest = s;
      uLine = 0;
      line[uLine++] = mv;
      const MOVE* pChild = ctx->sPlyInfo[1].PV;
      for (ULONG j = 1; j < MAX_PLY_PER_SEARCH - 1; j++) {
        if (pChild[j].IsNull() || IsPvMarker(pChild[j])) break;
        line[uLine++] = pChild[j];
      }
    }
    UnmakeMove(ctx, mv);
  }
  if (iBest > NMATE || iBest < -NMATE) return 0;
  // The end of the line, played from pos.
  InitializeLightweightSearcherContext(&pos, ctx);
  for (ULONG j = 0; j < uLine; j++) {
    if (!MakeMove(ctx, line[j])) return 0;
  }
  const POSITION* pEnd = &ctx->sPosition;
  if (InCheck(pEnd, pEnd->uToMove)) return 0;
  *pQuiet = *pEnd;
  return 1;
}

FLAG ReadTuningPositions(const char* szPgnFile, const TUNE_READ_SETTINGS& settings,
                         std::vector<TUNE_POSITION>* pPositions, TUNE_READ_REPORT* pReport) {
  PGN_STREAM stream;
  if (!stream.Open(szPgnFile)) return 0;
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  GAME_LIST_KEEPER keeper;
  std::string sGame;
  ULONG uTaken = 0;
  while (PgnReadNextGame(&stream, &sGame)) {
    if (settings.uMaxPositions && pPositions->size() >= settings.uMaxPositions) break;
    pReport->uGames++;
    if (!PgnLoadGame(sGame)) continue;
    const INT eResult = g_GameData.sHeader.result.eResult;
    float fResult;
    if (eResult == RESULT_WHITE_WON) {
      fResult = 1.0f;
    } else if (eResult == RESULT_BLACK_WON) {
      fResult = 0.0f;
    } else if (eResult == RESULT_DRAW) {
      fResult = 0.5f;
    } else {
      continue;
    }
    pReport->uGamesUsed++;
    ULONG uPly = 0;
    for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext, uPly++) {
      if (uPly < settings.uSkipPlies) continue;
      if (uTaken++ % settings.uEvery != 0) continue;
      pReport->u64Positions++;
      TUNE_POSITION tp;
      if (!ResolveToQuiet(ctx.get(), p->sPositionBefore, &tp.sPosition)) continue;
      tp.fResult = fResult;
      pPositions->push_back(tp);
      pReport->u64Quiet++;
      if (settings.uMaxPositions && pPositions->size() >= settings.uMaxPositions) break;
    }
  }
  return stream.Failed() ? 0 : 1;
}

TUNE_EVALUATOR::TUNE_EVALUATOR(const std::vector<TUNE_POSITION>* pPositions, ULONG uThreads)
    : m_pPositions(pPositions) {
  if (uThreads < 1) uThreads = 1;
  for (ULONG t = 0; t < uThreads; t++) {
    m_contexts.push_back(NewSearcherContext());
    InitializeSearcherContext(nullptr, m_contexts.back().get());
  }
}

TUNE_EVALUATOR::~TUNE_EVALUATOR() = default;

template <class VISIT>
void TUNE_EVALUATOR::EvaluateAll(VISIT visit) {
  const std::vector<TUNE_POSITION>& positions = *m_pPositions;
  const size_t uThreads = m_contexts.size();
  auto Work = [&](size_t t) {
    SEARCHER_THREAD_CONTEXT* ctx = m_contexts[t].get();
    // Pawn entries of other parameter values are forgotten; within the
    // run the values stay, so pawn structures met again are hits.
    SystemZeroMemory(ctx->rgPawnHash, sizeof(ctx->rgPawnHash));
    const size_t uBegin = positions.size() * t / uThreads, uEnd = positions.size() * (t + 1) / uThreads;
    for (size_t i = uBegin; i < uEnd; i++) {
      const POSITION& pos = positions[i].sPosition;
      ctx->sPosition = pos;
      ctx->uPly = 0;
      ctx->rgEvalHash[PositionSig(&pos) & (EVAL_HASH_ENTRIES - 1)].u64Key = 0;
      const SCORE s = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
      visit(t, i, pos.uToMove == WHITE ? s : -s);
    }
  };
  std::vector<std::thread> threads;
  for (size_t t = 1; t < uThreads; t++) threads.emplace_back(Work, t);
  Work(0);
  for (std::thread& th : threads) th.join();
}

std::vector<INT> TUNE_EVALUATOR::Scores() {
  std::vector<INT> scores(m_pPositions->size());
  EvaluateAll([&](size_t, size_t i, INT iScore) { scores[i] = iScore; });
  return scores;
}

double TUNE_EVALUATOR::Error(double dK) {
  const std::vector<TUNE_POSITION>& positions = *m_pPositions;
  if (positions.empty()) return 0;
  // Each thread sums the squared errors of its own slice; the slices are
  // added in a fixed order, so the same values always give the same error.
  std::vector<double> sums(m_contexts.size(), 0.0);
  EvaluateAll([&](size_t t, size_t i, INT iScore) { sums[t] += SquaredError(positions[i].fResult, iScore, dK); });
  double dSum = 0;
  for (double d : sums) dSum += d;
  return dSum / static_cast<double>(positions.size());
}

double ErrorOfScores(const std::vector<TUNE_POSITION>& positions, const std::vector<INT>& scores, double dK) {
  if (positions.empty()) return 0;
  double dSum = 0;
  for (size_t i = 0; i < positions.size(); i++) dSum += SquaredError(positions[i].fResult, scores[i], dK);
  return dSum / static_cast<double>(positions.size());
}

double FitScalingConstant(const std::vector<TUNE_POSITION>& positions, const std::vector<INT>& scores) {
  const double dPhi = (std::sqrt(5.0) - 1) / 2;
  double a = 0.05, b = 4.0;
  double c = b - dPhi * (b - a), d = a + dPhi * (b - a);
  double fc = ErrorOfScores(positions, scores, c), fd = ErrorOfScores(positions, scores, d);
  for (int i = 0; i < 60; i++) {
    if (fc < fd) {
      b = d, d = c, fd = fc;
      c = b - dPhi * (b - a);
      fc = ErrorOfScores(positions, scores, c);
    } else {
      a = c, c = d, fc = fd;
      d = a + dPhi * (b - a);
      fd = ErrorOfScores(positions, scores, d);
    }
  }
  return (a + b) / 2;
}

std::string DnaValueName(ULONG uIndex) {
  ULONG uTable = 0, uOffset = 0;
  if (!FindDnaValue(uIndex, &uTable, &uOffset)) return "?";
  const DNA_DESCRIPTOR& d = g_DnaDescriptors[uTable];
  return d.uCount == 1 ? std::string(d.szName) : std::string(d.szName) + "[" + std::to_string(uOffset) + "]";
}

namespace {

// The first step of a value: about an eighth of it, 1 to 16.
INT FirstStep(INT v) {
  const INT a = v < 0 ? -v : v;
  const INT s = a / 8;
  return s < 1 ? 1 : (s > 16 ? 16 : s);
}

}  // namespace

TUNE_REPORT TuneParameters(TUNE_EVALUATOR* pEvaluator, const TUNE_SETTINGS& settings) {
  typedef std::chrono::steady_clock CLOCK;
  const CLOCK::time_point start = CLOCK::now();
  auto Elapsed = [&] { return std::chrono::duration<double>(CLOCK::now() - start).count(); };

  TUNE_REPORT report;

  // The indexes to tune, in text order.
  std::vector<ULONG> indexes;
  {
    ULONG uFirst = 0;
    for (ULONG t = 0; t < DNA_TABLE_COUNT; t++) {
      bool fChosen = settings.tables.empty();
      for (ULONG u : settings.tables) fChosen = fChosen || u == t;
      const ULONG uCount = g_DnaDescriptors[t].uCount;
      // Square tables: the off-board half of each 0x88 row is never read.
      const bool fSquares = uCount % 128 == 0;
      for (ULONG i = 0; fChosen && i < uCount; i++) {
        // A value and its colour-mirror partner move together: the first
        // of the two stands for both.
        if (!(fSquares && (i & 8)) && DnaMirrorIndex(uFirst + i) >= uFirst + i) indexes.push_back(uFirst + i);
      }
      uFirst += g_DnaDescriptors[t].uCount;
    }
  }

  DNA_VALUES values = CurrentDnaValues();
  // Values that the colour mirror pairs start equal: where they differ,
  // both take their mean, so that every step keeps the evaluation
  // colour-symmetric.
  for (ULONG i = 0; i < DNA_VALUE_COUNT; i++) {
    const ULONG j = DnaMirrorIndex(i);
    if (j > i && values[i] != values[j]) {
      values[i] = values[j] = (values[i] + values[j]) / 2;
      report.uMirrorPairsEvened++;
    }
  }
  SetDnaValues(values);
  const DNA_VALUES startValues = values;
  const std::vector<INT> scores = pEvaluator->Scores();
  report.dK = FitScalingConstant(pEvaluator->Positions(), scores);
  // The error as every later step measures it (the threads' sums).
  double dBest = pEvaluator->Error(report.dK);
  report.dErrorBefore = dBest;
  report.u64Evaluations = 2;
  std::vector<bool> inert(DNA_VALUE_COUNT, false);
  bool fOutOfTime = false;
  for (ULONG uPass = 0; uPass < settings.uPasses && !fOutOfTime; uPass++) {
    ULONG uChangesThisPass = 0, uDone = 0;
    for (ULONG uIndex : indexes) {
      if (settings.progress && ++uDone % 100 == 0) {
        char sz[160];
        snprintf(sz, sizeof(sz), "pass %u: %u of %zu values, error %.7f, %.0f s", uPass + 1, uDone, indexes.size(),
                 dBest, Elapsed());
        settings.progress(sz);
      }
      if (inert[uIndex]) continue;
      if (settings.dSecondsLimit > 0 && Elapsed() > settings.dSecondsLimit) {
        fOutOfTime = true;
        break;
      }
      const ULONG uPartner = DnaMirrorIndex(uIndex);
      const INT iStep = std::max(1, FirstStep(startValues[uIndex]) >> uPass);
      bool fMoved = false, fAnyChange = false;
      for (INT iDirection : {+1, -1}) {
        // Steps in one direction while the error falls, a few at most.
        for (int k = 0; k < 4; k++) {
          const INT iOld = values[uIndex];
          const INT iNew = iOld + iDirection * iStep;
          if (iNew > DNA_VALUE_LIMIT || iNew < -DNA_VALUE_LIMIT) break;
          values[uIndex] = values[uPartner] = iNew;
          SetDnaValues(values);
          const double e = pEvaluator->Error(report.dK);
          report.u64Evaluations++;
          if (e != dBest) fAnyChange = true;
          // No evaluation of the set reads it: the other way is no different.
          if (!fAnyChange) {
            values[uIndex] = values[uPartner] = iOld;
            SetDnaValues(values);
            break;
          }
          if (e < dBest) {
            dBest = e;
            fMoved = true;
            report.uChanges++;
            uChangesThisPass++;
            continue;
          }
          values[uIndex] = values[uPartner] = iOld;
          SetDnaValues(values);
          break;
        }
        if (fMoved || !fAnyChange) break;
      }
      // A value that changes no evaluation of the set is left alone later.
      if (!fAnyChange) inert[uIndex] = true;
    }
    report.uPassesDone = uPass + 1;
    if (settings.progress) {
      char sz[160];
      snprintf(sz, sizeof(sz), "pass %u: error %.7f, %u steps taken, %.0f s", uPass + 1, dBest, uChangesThisPass,
               Elapsed());
      settings.progress(sz);
    }
    // Nothing moved even by the smallest steps: no further pass can help.
    if (uChangesThisPass == 0 && (16 >> uPass) <= 1) break;
  }
  SetDnaValues(values);
  report.dErrorAfter = dBest;
  return report;
}
