// What the engine shows of its thinking: one line for every new best root
// move and for every fail high and fail low at the root (depth, score,
// time, nodes and the principal variation), and a block of statistics
// after the move.
//
// The line has two layouts: fixed-width numbers for the interface (Xboard
// set), which reads depth, score, centiseconds, nodes and the line in that
// order, and a readable one for the console, with the score in pawns and
// the time as clock text.  The principal variation is written in SAN by
// playing its moves on the searcher's own position (and taking them back);
// a line that ends in a hash-table cutoff is continued with the moves the
// hash table holds for the positions that follow, each checked before it
// is made, and the markers "<TT>", "<REC>" and "<=>" show where a line
// ended in the hash table, a recognizer or tablebase, or a draw.
//
// Only the main thread, at the root, calls these.
#pragma once

#include "base/text.h"
#include "chess.h"
#include "context.h"

// A principal variation as text: at most 255 characters, and no move is
// started once 247 are written.
typedef FIXED_TEXT<256> PV_TEXT;
constexpr size_t PV_TEXT_MAX_CHARS = 255;
constexpr size_t PV_TEXT_LAST_MOVE_START = 247;

// Where the score of a thinking line stands in the root's window.
constexpr ULONG THINKING_NEW_BEST = 0;   // inside: a new best move and its line
constexpr ULONG THINKING_FAIL_LOW = 1;   // at or below alpha: "FL --"
constexpr ULONG THINKING_FAIL_HIGH = 2;  // at or above beta: the refuting move and "++"

// The score as the interface reads it: centipawns, and a mate as
// 100000 + N for mate in N moves, -100000 - N for mated in N.
constexpr SCORE XBOARD_MATE_SCORE = 100000;
SCORE XboardScore(SCORE iScore);

// One thinking line as the layouts print it, line feed included.  The
// interface layout gives the score as XboardScore does.  The
// console layout formats the score with ScoreToText, which also prints
// "computer mates" for a mate on the board.
typedef FIXED_TEXT<320> THINKING_TEXT;
THINKING_TEXT FormatThinkingLine(FLAG fXboard, ULONG uKind, ULONG uDepth, SCORE iScore, double dSeconds,
                                 UINT64 u64Nodes, const char* szLine);

// The thinking line of a root move mv that scored iScore in the window
// (iAlpha, iBeta).  Records the line in ctx->szLastPV first (the principal
// variation for a new best move, the move in SAN for a fail high, nothing
// for a fail low), then prints it unless the engine is neither thinking
// nor analysing (a ponder search shows nothing until it becomes a
// thinking search), PostLines is clear, or a thinking search is younger
// than 0.35 s (0.15 s with VerbosePosting); an analysis prints every line.  ctx is at the root ply.
void PrintThinkingLine(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, SCORE iScore, MOVE mv);

// The lines of the root as another protocol shows them (UCI's "info"
// lines): with a reporter installed, PrintThinkingLine and the root's
// multi-line output hand every line to it instead of printing the
// layouts above, whether the engine thinks, ponders or analyses.  The
// frame installs it (main thread, between searches); nullptr restores the
// layouts.
struct ROOT_LINE_REPORT {
  ULONG uKind;        // THINKING_NEW_BEST, THINKING_FAIL_LOW or THINKING_FAIL_HIGH
  ULONG uDepth;       // the iteration
  ULONG uLine;        // 1 for the best line, 2.. for the next ones of a multi-line search
  SCORE iScore;
  double dSeconds;    // since the search started
  const MOVE* pLine;  // the line from the root move on, ended by 0 or a marker
};
typedef void (*ROOT_LINE_REPORTER)(SEARCHER_THREAD_CONTEXT* ctx, const ROOT_LINE_REPORT& report);
void SetRootLineReporter(ROOT_LINE_REPORTER pReporter);
ROOT_LINE_REPORTER GetRootLineReporter();
// The root move the search takes up next, its number in this pass (from
// 1), and the time since the search started; called for every root move
// searched once the search is a second old.
typedef void (*ROOT_MOVE_REPORTER)(MOVE mv, ULONG uNumber, double dSeconds);
void SetRootMoveReporter(ROOT_MOVE_REPORTER pReporter);
ROOT_MOVE_REPORTER GetRootMoveReporter();

// Shows one line of a multi-line iteration: through the reporter when one
// is installed, otherwise in the layouts above (new-best form, the line in
// SAN) when the engine is thinking or analysing with PostLines set.  The
// first line also becomes szLastPV.
void PrintRootLine(SEARCHER_THREAD_CONTEXT* ctx, const ROOT_LINE_REPORT& report);

// The line pLine (from ctx's current position on) as text, in SAN as
// PVToString writes it, or with fCoordinate in coordinate notation
// ("e2e4 e7e5 e1g1", no markers).  After a HASHMOVE marker the moves the
// hash table holds follow.  Played on the line scratch context.
PV_TEXT LineToText(const SEARCHER_THREAD_CONTEXT* ctx, const MOVE* pLine, FLAG fCoordinate);

// The principal variation of ctx's current ply as text: the moves of
// sPlyInfo[ply].PV in SAN with their check and mate marks, each followed
// by a blank, up to the first empty entry or marker; after "<TT> " the
// moves the hash table holds, walked from the position the line reached.
// A move that cannot be made ends the text before it.  The moves are
// played on the thread's line scratch context (LineScratchContext), so ctx
// is not touched.
PV_TEXT PVToString(const SEARCHER_THREAD_CONTEXT* ctx);

// The statistics block of the search ctx has just finished, from its
// counters and the move timer's start and end times; with ThinkingNow set
// also a "tellothers" line with depth, score, time, speed and the line.
void PrintSearchStatistics(const SEARCHER_THREAD_CONTEXT* ctx);
