/*
 * Judges the engine's moves against the current test problem and keeps the score of a whole
 * script. A problem is opened by setting its id and its solution or avoid moves; during the search
 * each finished iteration reports its best move, which builds or breaks a streak of right answers.
 * The move finally played closes the problem, adds it to the tally and clears it for the next one.
 * Problem and tally share one global state, and the statistics are printed from it at the end.
 */
#include "tools/suite.h"

#include <cinttypes>
#include <cstring>
#include <string>

#include "base/banner.h"
#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "search/timer.h"
#include "tools/movetext.h"

SUITE_STATE g_SuiteState{};

namespace {

// An id alone does not make a problem: without a solution or avoid move nothing is judged or
// counted.
bool IsProblemActive() { return g_SuiteState.uSolutionCount != 0 || g_SuiteState.uAvoidCount != 0; }

// The timer and the book read the problem's state through this flag.
void UpdateProblemActive() { g_fSuiteProblemActive = IsProblemActive() ? TRUE : FALSE; }

// Ends the problem: its moves, id, streak and solution time.
void ClearProblem() {
  // The totals, node count and histogram stay, as they belong to the whole script. The move arrays
  // need no wiping, because the counts bound every read of them.
  SUITE_STATE* s = &g_SuiteState;
  s->szProblemId[0] = '\0';
  s->uSolutionCount = 0;
  s->uAvoidCount = 0;
  s->uSolvedStreak = 0;
  s->dSolutionTime = 0;
  s->uLastDepth = 0;
  UpdateProblemActive();
}

double SearchTimeLimitSeconds() { return static_cast<double>(g_Options.SearchTimeLimitMs) / 1000; }

// The bucket of a solution time: the first eighth of the time limit that
// ends after it; the last one for later times and without a time limit.
ULONG HistogramBucket(double dSolutionTime) {
  // With a limit of 8 s the width is 1 s: 0.5 s falls in bucket 0, and exactly 1.0 s in bucket 1
  // because the comparison is strict. Without a limit the width is 0, no test succeeds and the
  // last bucket is returned.
  const double dWidth = SearchTimeLimitSeconds() * 0.125;
  for (ULONG i = 1; i <= SUITE_HISTOGRAM_BUCKETS; i++) {
    if (dWidth * i > dSolutionTime) return i - 1;
  }
  return SUITE_HISTOGRAM_BUCKETS - 1;
}

void ListMoves(const char* szKind, const MOVE* rgmv, ULONG uCount) {
  const bool fPlural = uCount != 1;
  Trace("There %s %u %s move%s set:\n", fPlural ? "are" : "is", uCount, szKind, fPlural ? "s" : "");
  for (ULONG i = 0; i < uCount; i++) Trace("    %s\n", MoveToSan(rgmv[i], GetRootPosition()).sz);
}

// A full list ignores further moves, so the count never passes MAX_PROBLEM_MOVES. The flag is
// refreshed here because the first move added is what makes the problem active.
void AddProblemMove(MOVE* rgmv, ULONG* puCount, MOVE mv) {
  if (*puCount < MAX_PROBLEM_MOVES) rgmv[(*puCount)++] = mv;
  UpdateProblemActive();
}

// solution and avoid: a move read in the game position, or the listing.
void ProblemMoveCommand(ULONG argc, char* argv[], const char* szKind, MOVE* rgmv, ULONG* puCount) {
  if (argc < 2) {
    ListMoves(szKind, rgmv, *puCount);
    return;
  }
  // The text is resolved in the root position of this moment, so the position must be set up
  // before its moves are given.
  const MOVE mv = ReadLegalMove(argv[1], GetRootPosition());
  if (mv.IsNull()) {
    Trace("Error (bad move): %s\n", argv[1]);
    return;
  }
  AddProblemMove(rgmv, puCount, mv);
}

}  // namespace

void ClearSuiteState() {
  g_SuiteState = SUITE_STATE{};
  UpdateProblemActive();
}

// Compares squares and promotion only, so other data carried in a move cannot spoil a match. An
// empty list matches nothing.
bool ProblemMoveListed(const MOVE* rgmv, ULONG uCount, MOVE mv) {
  for (ULONG i = 0; i < uCount; i++) {
    // A promotion to a knight is not the promotion to a queen.
    if (rgmv[i].cFrom() == mv.cFrom() && rgmv[i].cTo() == mv.cTo() && rgmv[i].pPromoted() == mv.pPromoted()) {
      return true;
    }
  }
  return false;
}

// Returns TRUE when mv solves the active problem, and updates the streak and solution time on the
// way. It serves both the iterations and the final verdict.
FLAG ScriptCheckSolution(MOVE mv, SCORE iScore, ULONG uDepth) {
  SUITE_STATE* s = &g_SuiteState;
  if (!IsProblemActive()) return FALSE;
  bool fSolved;
  if (mv.IsNull()) {
    fSolved = false;  // no move solves nothing, not even an avoid-only problem
  } else if (s->uSolutionCount != 0) {
    // Once a solution move is set, the avoid list has no say in the verdict.
    fSolved = ProblemMoveListed(s->rgmvSolution, s->uSolutionCount, mv);
  } else {
    fSolved = !ProblemMoveListed(s->rgmvAvoid, s->uAvoidCount, mv);
  }
  const double dElapsed = TimerTimeStamp() - g_MoveTimer.dStartTime.load();
  if (!fSolved) {
    // A wrong answer voids the earlier right ones: right at depths 5 and 6, wrong at 7 and right
    // from 8 on gives the time of depth 8.
    s->uSolvedStreak = 0;
    s->dSolutionTime = 0;
    return FALSE;
  }
  if (s->uSolvedStreak == 0) s->dSolutionTime = dElapsed;
  s->uSolvedStreak++;

  // An early stop needs at least five right answers in a row, a score that is not negative, and a
  // third of the limit used: 10 s of 30 s, or depth 4 of 12. A time limit takes precedence over a
  // depth limit, and with neither the search runs on.
  if (g_Options.FastScript && s->uSolvedStreak > 4 && iScore >= 0 && !IsTimerFlagSet(TIMER_STOP)) {
    bool fStop = false;
    if (g_Options.SearchTimeLimitMs != 0) {
      fStop = dElapsed >= SearchTimeLimitSeconds() / 3;
    } else if (g_Options.SearchDepthLimit != 0) {
      fStop = uDepth >= g_Options.SearchDepthLimit / 3;
    }
    if (fStop) {
      Trace("FAST SCRIPT --> stop searching now\n");
      SetTimerFlag(TIMER_STOP);
    }
  }
  return TRUE;
}

void ScriptIterationDone(MOVE mvBest, SCORE iScore, ULONG uDepth) {
  // Only the engine's own searches judge a problem, not an analysis.
  if (!IsProblemActive() || !g_Options.ThinkingNow) return;
  // Kept because the final verdict is not told a depth; this value goes into the average.
  g_SuiteState.uLastDepth = uDepth;
  ScriptCheckSolution(mvBest, iScore, uDepth);
}

// Closing clears the problem, so a second call for the same one returns at once and counts
// nothing. RunGo relies on this when it calls with a null move after every search.
void ScriptProblemDone(MOVE mvPlayed) {
  SUITE_STATE* s = &g_SuiteState;
  if (!IsProblemActive()) return;
  s->uTotal++;
  s->uTotalDepth += s->uLastDepth;
  // The score of -1 keeps this last check from requesting a fast stop. If the streak still stands,
  // the time recorded at its start is the one reported.
  if (ScriptCheckSolution(mvPlayed, -1, s->uLastDepth)) {
    Trace("Problem %s solved in %3.1f sec.\n", s->szProblemId, s->dSolutionTime);
    s->uCorrect++;
    s->dTotalSolutionTime += s->dSolutionTime;
    s->rguHistogram[HistogramBucket(s->dSolutionTime)]++;
  } else {
    Trace(">>>>> Problem %s was not solved. <<<<<\n\n", s->szProblemId);
    s->uIncorrect++;
  }
  Trace("Current suite score: %u correct of %u problems.\n", s->uCorrect, s->uTotal);
  // Must come last, since the messages and totals above still read the id, depth and solution
  // time.
  ClearProblem();
}

void PrintSuiteStatistics(double dScriptSeconds) {
  const SUITE_STATE* s = &g_SuiteState;
  // Nothing solved or nothing run: the averages are 0, never a division by 0.
  const double dSpeed = dScriptSeconds > 0 ? static_cast<double>(s->u64TotalNodes) / dScriptSeconds : 0.0;
  const double dAvgTime = s->uCorrect != 0 ? s->dTotalSolutionTime / s->uCorrect : 0.0;
  const double dAvgDepth = s->uTotal != 0 ? static_cast<double>(s->uTotalDepth) / s->uTotal : 0.0;
  Banner();
  Trace(
      "\nTEST SCRIPT execution complete.  Final statistics:\n"
      "--------------------------------------------------\n"
      "    correct solutions   : %u\n"
      "    incorrect solutions : %u\n"
      "    total problems      : %u\n"
      "    total nodecount     : %" PRIu64 "\n"
      "    avg. search speed   : %6.1f nps\n"
      "    avg. solution time  : %3.1f sec\n"
      "    avg. search depth   : %4.1f ply\n"
      "    script time         : %6.1f sec\n\n",
      s->uCorrect, s->uIncorrect, s->uTotal, s->u64TotalNodes, dSpeed, dAvgTime, dAvgDepth, dScriptSeconds);
  if (s->uTotal == 0) return;
  const double dWidth = SearchTimeLimitSeconds() * 0.125;
  ULONG uMost = 0;
  for (ULONG uCount : s->rguHistogram) uMost = uCount > uMost ? uCount : uMost;
  for (ULONG i = 0; i < SUITE_HISTOGRAM_BUCKETS; i++) {
    // The fullest bucket gets 50 stars and the others their share, rounded down: counts of 4 and 1
    // draw 50 and 12.
    const ULONG uStars = uMost != 0 ? s->rguHistogram[i] * 50 / uMost : 0;
    Trace("%4.1f .. %4.1f: %s\n", dWidth * i, dWidth * (i + 1), std::string(uStars, '*').c_str());
  }
}

void SetProblemId(const char* szId) { CopyText(g_SuiteState.szProblemId, sizeof(g_SuiteState.szProblemId), szId); }

// Clearing comes first because it also empties the id. A problem still open is dropped without
// being counted.
void StartProblem(const char* szId) {
  ClearProblem();
  SetProblemId(szId);
}

// Legality is not checked here: callers pass moves already read in the problem's position.
void AddSolutionMove(MOVE mv) { AddProblemMove(g_SuiteState.rgmvSolution, &g_SuiteState.uSolutionCount, mv); }
void AddAvoidMove(MOVE mv) { AddProblemMove(g_SuiteState.rgmvAvoid, &g_SuiteState.uAvoidCount, mv); }

void IdCommand(const char* szInput, ULONG argc, char* argv[], POSITION*) {
  if (argc < 2) {
    Trace("The current position's id is: \"%s\"\n", g_SuiteState.szProblemId);
    return;
  }
  // The rest of the line after the command word, without any white space.
  std::string sId;
  // The command word must stand at the very start of szInput, as its length is the offset. "id WAC
  // 001" gives the id "WAC001".
  for (const char* p = szInput + strlen(argv[0]); *p != '\0'; p++) {
    if (!IsBlank(*p)) sId += *p;
  }
  SetProblemId(sId.c_str());
}

void SolutionCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  ProblemMoveCommand(argc, argv, "solution", g_SuiteState.rgmvSolution, &g_SuiteState.uSolutionCount);
}

void AvoidCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  ProblemMoveCommand(argc, argv, "avoid", g_SuiteState.rgmvAvoid, &g_SuiteState.uAvoidCount);
}
