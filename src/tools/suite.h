// The test-suite state: the problem being searched (its id and the moves
// that solve it or must be avoided) and the tally of a script run, with the
// commands that describe a problem (id, solution, avoid), the check of the
// search's best move after every iteration, the bookkeeping once the engine
// has moved, and the final statistics.
//
// A problem is active while it has at least one solution or avoid move; it
// ends with the next move the engine plays (or the next search that plays
// none, counted as not solved), so its moves never carry over to the next
// problem.  The book is not asked while a problem is active.
//
// Main thread only: the commands run between searches, the check runs at
// the root of the main thread's search.
#pragma once

#include "chess.h"

// Solution and avoid moves a problem holds at most; more are ignored.
constexpr ULONG MAX_PROBLEM_MOVES = 4;
// Characters of a problem id kept.
constexpr ULONG MAX_PROBLEM_ID_CHARS = 255;
// Buckets of the solution-time histogram, each an eighth of the time limit.
constexpr ULONG SUITE_HISTOGRAM_BUCKETS = 8;

struct SUITE_STATE {
  char szProblemId[MAX_PROBLEM_ID_CHARS + 1];
  MOVE rgmvSolution[MAX_PROBLEM_MOVES];
  ULONG uSolutionCount;
  MOVE rgmvAvoid[MAX_PROBLEM_MOVES];
  ULONG uAvoidCount;
  ULONG uCorrect;
  ULONG uIncorrect;
  ULONG uTotal;
  UINT64 u64TotalNodes;
  ULONG uTotalDepth;           // completed depths, plies
  double dTotalSolutionTime;   // seconds, solved problems only
  ULONG uSolvedStreak;         // iterations in a row whose best move solves
  double dSolutionTime;        // search time at which the streak began
  ULONG rguHistogram[SUITE_HISTOGRAM_BUCKETS];
  ULONG uLastDepth;            // the last completed iteration of this problem's search
};

extern SUITE_STATE g_SuiteState;

// Clears the whole state: a script starts.
void ClearSuiteState();

// Whether mv (from, to and promotion piece) is one of the moves in the list.
bool ProblemMoveListed(const MOVE* rgmv, ULONG uCount, MOVE mv);

// The active problem's judgement of mv after an iteration that reached
// uDepth plies with score iScore (-1 from the bookkeeping after the move,
// which never stops a search): 1 when mv solves it (it is one of the
// solution moves, or, with avoid moves only, none of those).  Keeps the
// streak of solving iterations and the time it began; with FastScript a
// streak of more than four non-negative iterations past a third of the
// time or depth limit stops the search ("FAST SCRIPT --> stop searching
// now").  0 without an active problem.
FLAG ScriptCheckSolution(MOVE mv, SCORE iScore, ULONG uDepth);

// The root's hook after every finished iteration of a thinking search:
// records the depth and checks the best move.
void ScriptIterationDone(MOVE mvBest, SCORE iScore, ULONG uDepth);

// The engine has played mvPlayed (0: its search played nothing) while a
// problem was active: counts it as solved or not, prints the outcome and
// the suite score, and ends the problem.  Does nothing without one.
void ScriptProblemDone(MOVE mvPlayed);

// Prints the final statistics of a script that ran dScriptSeconds, and the
// solution-time histogram when at least one problem ran.
void PrintSuiteStatistics(double dScriptSeconds);

// Makes szId (at most MAX_PROBLEM_ID_CHARS kept) the problem id.
void SetProblemId(const char* szId);
// Drops the moves of the problem being described (it is not counted) and
// starts the next one with the id szId.
void StartProblem(const char* szId);
// Adds mv to the solution or avoid list unless it is full.
void AddSolutionMove(MOVE mv);
void AddAvoidMove(MOVE mv);

// Command handlers: id [TEXT], solution [MOVE], avoid [MOVE].
void IdCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void SolutionCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void AvoidCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
