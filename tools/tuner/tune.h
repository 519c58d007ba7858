// Fitting the evaluation's parameters (its DNA) to game results.
//
// Labelled positions come from games in PGN (any collection, and the
// engine's own games as the match referee writes them): every position of
// a finished game, labelled with the game's result from white's side
// (1, 0.5, 0).  Each is resolved to a quiet position with the engine's
// quiescence search (the end of the line it finds), so the score fitted is
// the one the search sees at its leaves.  The error is the mean squared
// difference between the result and 1 / (1 + 10^(-K * eval / 400)); K is
// fitted first with the parameters as they are, then the parameters move
// one at a time by integer steps while the error falls (coordinate
// descent).  A value and its colour-mirror partner (DnaMirrorIndex) move
// together, so the fitted evaluation stays colour-symmetric.  Evaluations run on several threads, each in a searcher
// context of its own.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chess.h"
#include "eval/dna.h"

struct TUNE_POSITION {
  POSITION sPosition;  // quiet, not in check
  float fResult;       // from white's side: 1, 0.5 or 0
};

struct TUNE_READ_SETTINGS {
  ULONG uSkipPlies = 8;        // the first plies of every game are left out (opening choices)
  ULONG uEvery = 1;            // one position of every this many (after the skip)
  size_t uMaxPositions = 0;    // stop reading at this many resolved positions (0: no limit)
};

struct TUNE_READ_REPORT {
  ULONG uGames = 0;            // games read
  ULONG uGamesUsed = 0;        // games replayed completely with a result
  UINT64 u64Positions = 0;     // positions taken from them
  UINT64 u64Quiet = 0;         // resolved to a quiet position and kept
};

// Builds the engine's tables and a small main hash table for the
// quiescence searches (once; the tuner and its tests call it first).
void InitializeTunerEngine();

// Reads every game of the PGN file and appends its resolved positions.
// The engine's own game is kept.  Returns 0 when the file cannot be read.
FLAG ReadTuningPositions(const char* szPgnFile, const TUNE_READ_SETTINGS& settings,
                         std::vector<TUNE_POSITION>* pPositions, TUNE_READ_REPORT* pReport);

// The quiet position at the end of the quiescence line of pos (pos itself
// when standing pat is best).  Returns 0 when pos or the end is in check or
// the line ends in a mate or recognizer score.
FLAG ResolveToQuiet(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, POSITION* pQuiet);

// Evaluates positions with the current parameters on uThreads threads.
class TUNE_EVALUATOR {
 public:
  TUNE_EVALUATOR(const std::vector<TUNE_POSITION>* pPositions, ULONG uThreads);
  ~TUNE_EVALUATOR();
  TUNE_EVALUATOR(const TUNE_EVALUATOR&) = delete;
  TUNE_EVALUATOR& operator=(const TUNE_EVALUATOR&) = delete;

  // Each position's full evaluation from white's side.
  std::vector<INT> Scores();
  // The mean squared error at scaling constant dK.
  double Error(double dK);
  const std::vector<TUNE_POSITION>& Positions() const { return *m_pPositions; }

 private:
  // Evaluates every position, each thread its own slice, handing
  // visit(thread, index, score from white's side) each score.
  template <class VISIT>
  void EvaluateAll(VISIT visit);

  const std::vector<TUNE_POSITION>* m_pPositions;
  std::vector<SEARCHER_CONTEXT_PTR> m_contexts;
};

// The squared difference between a result and the expectation of a score
// at dK.
inline double SquaredError(float fResult, INT iScore, double dK) {
  const double d = fResult - 1.0 / (1.0 + std::pow(10.0, -dK * iScore / 400.0));
  return d * d;
}

// The mean squared error of the scores at dK.
double ErrorOfScores(const std::vector<TUNE_POSITION>& positions, const std::vector<INT>& scores, double dK);

// The K in [0.05, 4] that minimises the error of the scores (golden
// section search; the error is smooth and has one minimum there).
double FitScalingConstant(const std::vector<TUNE_POSITION>& positions, const std::vector<INT>& scores);

struct TUNE_SETTINGS {
  ULONG uPasses = 2;                  // passes over the parameters
  std::vector<ULONG> tables;          // descriptor numbers to tune (empty: all)
  double dSecondsLimit = 0;           // stop after this long (0: no limit); the best so far is kept
  std::function<void(const std::string&)> progress;  // a line after each pass (may be empty)
};

struct TUNE_REPORT {
  double dK = 0;
  double dErrorBefore = 0;
  double dErrorAfter = 0;
  ULONG uPassesDone = 0;
  ULONG uChanges = 0;          // accepted steps
  UINT64 u64Evaluations = 0;   // error evaluations made
  ULONG uMirrorPairsEvened = 0;  // colour-mirror pairs that started unequal and took their mean
};

// Fits K, then the parameters of the chosen tables, leaving the best
// values found in the tables.
TUNE_REPORT TuneParameters(TUNE_EVALUATOR* pEvaluator, const TUNE_SETTINGS& settings);

// The parameter's name and place: "g_iKnightPsq[34]".
std::string DnaValueName(ULONG uIndex);
