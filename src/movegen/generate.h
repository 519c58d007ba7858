// Pseudo-legal move generation into a searcher context's move stack.
//
// GenerateMoves fills the list of the context's current ply and, depending
// on the mode, scores the moves for ordering, flags checking moves and
// evasions, and removes a move the caller has already tried.  Legality is
// established by MakeMove; only check evasions filter themselves.
//
// Mode GENERATE_ESCAPES must be used exactly when the side to move is in
// check, and modes 1, 3 and 4 only when it is not: castling is generated
// without testing the king's square, and the evasion generator assumes a
// check.  GENERATE_FOR_PERFT tests for check itself.
#pragma once

#include "chess.h"
#include "context.h"
#include "movegen/generate_all.h"
#include "movegen/generate_escapes.h"
#include "position/data.h"
#include "position/makemove.h"

constexpr ULONG GENERATE_NOTHING = 0;
constexpr ULONG GENERATE_ALL_MOVES = 1;
constexpr ULONG GENERATE_ESCAPES = 2;
constexpr ULONG GENERATE_CAPTURES_AND_CHECKS = 3;
constexpr ULONG GENERATE_CAPTURES = 4;
constexpr ULONG GENERATE_FOR_PERFT = 5;

void GenerateMoves(SEARCHER_THREAD_CONTEXT* ctx, MOVE mvExclude, ULONG uMode);

// Builds the check rays of the current ply around the king of the side not
// to move (with a fresh key), as every scoring mode does.
void BuildCheckRays(SEARCHER_THREAD_CONTEXT* ctx);

// Modes 1 and 3 order first the moves of the side to move's piece that the
// evaluation found threatened, read from its threat table.  The evaluation
// stands above the generator, so start-up installs that lookup here; until
// it does, no square counts as threatened.
typedef COOR (*THREATENED_SQUARE_LOOKUP)(const POSITION* pos);
void SetThreatenedSquareLookup(THREATENED_SQUARE_LOOKUP pLookup);

// Main-search ordering values for the current ply's list; removes
// mvExclude (compared on the low 28 bits) when present.
void ScoreAllMoves(MOVE mvExclude, SEARCHER_THREAD_CONTEXT* ctx);

// 8 (the checking bit of the flag nibble) when mv gives check, else 0.
// Valid only after a generation that built the rays at the current ply and
// before the position changes.
ULONG TestCheckingMove(const SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);

// The same answer, with the moves that can give no check answered without a
// call: an ordinary move that neither leaves a square on one of the king's
// open lines nor reaches the king from its destination (a king's move, that
// does not leave such a square).
inline ULONG IsCheckingMove(const SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  const ULONG uPly = ctx->uPly;
  if (!mv.IsSpecial() && ctx->sMoveStack.sRays[uPly][mv.cFrom()].uKey != ctx->sMoveStack.uRayKey[uPly]) {
    const PIECE p = mv.pMoved();
    const COOR cKing = ctx->sPosition.cNonPawns[FlipColor(ctx->sPosition.uToMove)][0];
    if (IsKing(p) || !CouldAttack(p, mv.cTo(), cKing)) return 0;
  }
  return TestCheckingMove(ctx, mv);
}

// Generates the moves of ctx's position at its current ply (evasions when
// in check) and makes the one that is mv (compared on the low 28 bits), as
// the generator flagged it.  Returns that move, or 0 with nothing made when
// mv is not a legal move of the position.
MOVE MakeGeneratedMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);

// The legal moves of the list generated at ctx's current ply: every entry
// that admit(mv) lets through is made and taken back, and visit(entry) runs
// for each that make accepted, in list order, until visit returns false.
// The position is as before afterwards.  (admit spares the make of moves
// the caller does not want.)
template <typename ADMIT, typename VISIT>
void VisitLegalMoves(SEARCHER_THREAD_CONTEXT* ctx, ADMIT admit, VISIT visit) {
  const MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    const MOVE_STACK_MOVE_VALUE_FLAGS& entry = ms->mvf[i];
    if (!admit(entry.mv) || !MakeMove(ctx, entry.mv)) continue;
    UnmakeMove(ctx, entry.mv);
    if (!visit(entry)) return;
  }
}

template <typename VISIT>
void VisitLegalMoves(SEARCHER_THREAD_CONTEXT* ctx, VISIT visit) {
  VisitLegalMoves(ctx, [](MOVE) { return true; }, visit);
}

// Ordering classes.  The high bits of an ordering value say what kind of
// move it is, the low bits order the moves within the class; the search
// takes the highest value first.  Values are built by OR (a quiet move can
// be a killer and a move of a threatened piece at once) or by adding to the
// class.
//
// All moves (mode 1): captures and promotions that do not lose material,
// ORDER_CAPTURE + ORDER_CAPTURE_BASE + the gain + the captured and promoted
// pieces in pawns - the mover in pawns (a losing one keeps its negative
// exchange value); quiet moves the placement value, OR the killer classes
// they match, OR ORDER_THREATENED + half the mover's value when the piece
// moves off the square the evaluation found threatened.
constexpr INT ORDER_CAPTURE = 0x40000000;
constexpr INT ORDER_CAPTURE_BASE = 120;
constexpr INT ORDER_MATE_KILLER = 0x40000000;  // raises any killer class
constexpr INT ORDER_KILLER_1 = 0x20000000;     // first killer of this ply
constexpr INT ORDER_KILLER_3 = 0x10000000;     // first killer of two plies up
constexpr INT ORDER_KILLER_2 = 0x08000000;     // second killer of this ply
constexpr INT ORDER_KILLER_4 = 0x04000000;     // second killer of two plies up
constexpr INT ORDER_THREATENED = 0x02000000;
// Evasions (mode 2): winning captures ORDER_CAPTURE OR their gain; captures
// that break even ORDER_EVEN_EVASION OR a small in-class value; quiet moves
// matching an evasion killer ORDER_EVASION_KILLER; other quiet moves of a
// piece ORDER_SAFE_EVASION OR their value when the exchange evaluator finds
// the square safe, else their value + ORDER_UNSAFE_EVASION (below zero);
// king moves their value alone.
constexpr INT ORDER_EVEN_EVASION = 0x20000000;
constexpr INT ORDER_EVASION_KILLER = 0x10000000;
constexpr INT ORDER_SAFE_EVASION = 0x08000000;
constexpr INT ORDER_UNSAFE_EVASION = -0x7FFF;
// Captures and checks (mode 3): captures that do not lose material as in
// mode 1, + ORDER_CHECK_BONUS when they give check, + ORDER_RECAPTURE_BONUS
// when they take on the square of the opponent's last move; quiet checks
// ORDER_QUIET_CHECK; losing captures that check ORDER_LOSING_CHECK; both
// + a quarter of the mover's value when it leaves the threatened square.
// Everything else 0.
constexpr INT ORDER_QUIET_CHECK = 16;
constexpr INT ORDER_LOSING_CHECK = 8;
constexpr INT ORDER_CHECK_BONUS = 32;
constexpr INT ORDER_RECAPTURE_BONUS = 64;

// Placement value of a quiet move: [moving piece code - 2][destination].
// Constant.
extern const ULONG g_PSQT[12][128];

// Added to a king evasion's value for each neighbour of its destination:
// [the neighbour belongs to the opponent][its type].
inline constexpr INT g_KingEscapeBonus[2][7] = {
    {0, 2000, 1250, 1500, 1100, 850, 0},
    {0, 1600, 100, 100, 50, -1, -1},
};
