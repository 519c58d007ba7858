// Move tracing of the piece terms: a piece visits its target squares, marks
// them in its colour's attack words and counts its safe moves.
//
// What happens on a target square depends on the tracing piece's kind and
// colour and on what stands there, and is looked up in one rule table per
// kind, [tracing colour][piece code on the target].  A move counts unless
// the enemy's attack word of the target has one of the rule's blocking
// bits: a square is safe when no cheaper enemy piece attacks it (the
// cheaper pieces are traced first), an enemy piece may be taken unless a
// cheaper piece defends it.  A slider goes on through the pieces its rules
// let it pass, marking the squares beyond with its x-ray bit.
#pragma once


#include "chess.h"
#include "eval/attacks.h"
#include "eval/bitboard.h"
#include "position/data.h"

// A rule for one kind of target, in one word: the enemy attack bits that
// keep the move from counting (low byte), whether the ray goes on beyond
// the target and whether it marks the squares beyond with the x-ray bit,
// and a rule that needs more than the table (bits 16..23).  COUNT_NEVER is
// a bit no attack word has: a rule that holds it never counts the move.
// Attack words have no bits 8..23, so the rule's flags never meet them.
typedef ULONG TRACE_RULE;
constexpr TRACE_RULE COUNT_NEVER = 0x01;
constexpr TRACE_RULE TRACE_GO_ON = 0x100;
constexpr TRACE_RULE TRACE_XRAY = 0x200;
constexpr ULONG TRACE_SPECIAL_SHIFT = 16;

enum : ULONG {
  TRACE_PLAIN,
  TRACE_BISHOP_OWN_PAWN,  // counts when the pawn is on u64BishopPawnMask
  TRACE_ROOK_OWN_ROOK,    // the doubled or connected rook bonus
  TRACE_QUEEN_OWN_BISHOP, // passes a bishop on a diagonal only
  TRACE_QUEEN_OWN_ROOK,   // passes a rook on a rank or file only
  TRACE_IMPOSSIBLE,       // piece code 1, which no board holds
};

struct TRACE_RULES {
  TRACE_RULE rg[2][14];  // [tracing colour][piece code on the target]
};
extern const TRACE_RULES g_KnightRules;
extern const TRACE_RULES g_BishopRules;
extern const TRACE_RULES g_RookRules;
extern const TRACE_RULES g_QueenRules;

// The rules that need more than the table, resolved into a plain rule for
// this target (and the rook bonus added).  Piece code 1 is a panic.
TRACE_RULE SpecialTraceRule(POSITION* pos, ULONG uColor, COOR cTarget, TRACE_RULE rule);

// Traces one ray of a slider of uColor from cFrom, marking bvDirect until
// the rules switch it to bvXray.  Calls visit(target) on every target
// square, the last one included.  Returns the safe moves counted on the ray.
template <typename VISIT>
inline ULONG TraceRay(POSITION* pos, ULONG uColor, COOR cFrom, int iStep, const TRACE_RULES& rgRules,
                      ATTACK_BITV bvDirect, ATTACK_BITV bvXray, VISIT&& visit) {
  const ULONG uEnemy = uColor ^ 1;
  ATTACK_BITV bvMark = bvDirect;
  ULONG uMoves = 0;
  for (COOR t = cFrom + iStep; IsOnBoard(t); t += iStep) {
    AttackWord(pos, uColor, t) |= bvMark;
    visit(t);
    TRACE_RULE rule = rgRules.rg[uColor][pos->rgSquare[t].pPiece];
    if (rule >> TRACE_SPECIAL_SHIFT != TRACE_PLAIN) rule = SpecialTraceRule(pos, uColor, t, rule);
    uMoves += ((AttackWord(pos, uEnemy, t) | COUNT_NEVER) & rule) == 0;
    if ((rule & TRACE_GO_ON) == 0) break;
    if ((rule & TRACE_XRAY) != 0) bvMark = bvXray;
  }
  return uMoves;
}

// The moves of a slider over its rays: the total and the most on one ray.
struct SLIDER_MOVES {
  ULONG uTotal;
  ULONG uLongestRay;
};

template <typename VISIT>
inline SLIDER_MOVES TraceSlider(POSITION* pos, ULONG uColor, COOR cFrom, const int* piSteps,
                                const TRACE_RULES& rgRules, ATTACK_BITV bvDirect, ATTACK_BITV bvXray,
                                VISIT&& visit) {
  SLIDER_MOVES moves{0, 0};
  for (; *piSteps != 0; piSteps++) {
    const ULONG u = TraceRay(pos, uColor, cFrom, *piSteps, rgRules, bvDirect, bvXray, visit);
    moves.uTotal += u;
    if (u > moves.uLongestRay) moves.uLongestRay = u;
  }
  return moves;
}

// The end of every piece routine: a piece without moves is the colour's
// trapped piece (the last one seen), and the lowest mobility is kept.
inline void NotePieceMobility(POSITION* pos, ULONG uColor, COOR c, ULONG uMoves, ULONG uMobility) {
  if (uMoves == 0) pos->cTrapped[uColor] = c;
  if (uMobility < pos->uMinMobility[uColor]) pos->uMinMobility[uColor] = uMobility;
}

// A piece of uColor on c stands on an outpost when no enemy pawn that is
// free to advance (u64EnemyStable: neither blocked nor backward) stands on
// the neighbouring files ahead of it, so none can come to attack it.
inline bool IsOutpost(ULONG uColor, COOR c, UINT64 u64EnemyStable) {
  return (u64EnemyStable & g_FrontMask[uColor][RowOf(c)] & g_NeighbourFileMask[FileOf(c)]) == 0;
}
