#include "eval/piece_moves.h"

#include "eval/parameters.h"
#include "base/panic.h"

namespace {

// The enemy attacks that make a square unsafe for each kind of piece:
// those of every cheaper kind.  X-ray attacks do not count.
constexpr ATTACK_BITV UnsafeFor(PIECE uKind) {
  switch (uKind) {
    case KNIGHT:
    case BISHOP:
      return ATTACK_PAWN;
    case ROOK:
      return ATTACK_PAWN | ATTACK_MINOR;
    default:
      return ATTACK_PAWN | ATTACK_MINOR | ATTACK_ROOK;
  }
}

constexpr TRACE_RULE Stop(ATTACK_BITV bvBlock, ULONG uSpecial = TRACE_PLAIN) {
  return bvBlock | uSpecial << TRACE_SPECIAL_SHIFT;
}
constexpr TRACE_RULE GoOn(ATTACK_BITV bvBlock) { return bvBlock | TRACE_GO_ON; }
constexpr TRACE_RULE XrayOn(ATTACK_BITV bvBlock, ULONG uSpecial = TRACE_PLAIN) {
  return bvBlock | TRACE_GO_ON | TRACE_XRAY | uSpecial << TRACE_SPECIAL_SHIFT;
}

// What a piece of kind uKind and colour uColor does on a square holding p.
constexpr TRACE_RULE TargetRule(PIECE uKind, ULONG uColor, PIECE p) {
  const ATTACK_BITV bvUnsafe = UnsafeFor(uKind);
  if (p == EMPTY) return GoOn(bvUnsafe);
  if (p == 1) return Stop(COUNT_NEVER, TRACE_IMPOSSIBLE);
  const PIECE uType = PieceType(p);
  const bool fOwn = PieceColor(p) == uColor;
  switch (uKind) {
    case KNIGHT:
      if (fOwn) return Stop(COUNT_NEVER);
      return Stop(uType == PAWN ? ATTACK_PAWN : 0);
    case BISHOP:
      if (fOwn) {
        if (uType == PAWN) return Stop(COUNT_NEVER, TRACE_BISHOP_OWN_PAWN);
        if (uType == BISHOP || uType == QUEEN) return XrayOn(COUNT_NEVER);
        return Stop(COUNT_NEVER);
      }
      if (uType == PAWN) return Stop(ATTACK_PAWN);
      if (uType == KNIGHT || uType == BISHOP) return Stop(0);
      return XrayOn(0);  // rook, queen, king: what stands behind is attacked too
    case ROOK:
      if (fOwn) {
        if (uType == ROOK) return XrayOn(COUNT_NEVER, TRACE_ROOK_OWN_ROOK);
        if (uType == QUEEN) return XrayOn(COUNT_NEVER);
        return Stop(COUNT_NEVER);
      }
      if (uType == ROOK) return Stop(0);
      if (uType == QUEEN || uType == KING) return XrayOn(0);
      return Stop(bvUnsafe);  // pawn, knight, bishop: unless a pawn or minor defends it
    default:  // QUEEN
      if (fOwn) {
        if (uType == BISHOP) return Stop(COUNT_NEVER, TRACE_QUEEN_OWN_BISHOP);
        if (uType == ROOK) return Stop(COUNT_NEVER, TRACE_QUEEN_OWN_ROOK);
        if (uType == QUEEN) return XrayOn(COUNT_NEVER);
        return Stop(COUNT_NEVER);
      }
      if (uType == QUEEN || uType == KING) return Stop(0);
      return Stop(bvUnsafe);  // pawn to rook: unless a cheaper piece defends it
  }
}

constexpr TRACE_RULES RulesFor(PIECE uKind) {
  TRACE_RULES t{};
  for (ULONG c = BLACK; c <= WHITE; c++) {
    for (PIECE p = 0; p < 14; p++) t.rg[c][p] = TargetRule(uKind, c, p);
  }
  return t;
}

constexpr bool OnRankOrFile(COOR a, COOR b) { return RowOf(a) == RowOf(b) || FileOf(a) == FileOf(b); }

}  // namespace

extern const TRACE_RULES g_KnightRules = RulesFor(KNIGHT);
extern const TRACE_RULES g_BishopRules = RulesFor(BISHOP);
extern const TRACE_RULES g_RookRules = RulesFor(ROOK);
extern const TRACE_RULES g_QueenRules = RulesFor(QUEEN);

TRACE_RULE SpecialTraceRule(POSITION* pos, ULONG uColor, COOR cTarget, TRACE_RULE rule) {
  switch (rule >> TRACE_SPECIAL_SHIFT) {
    case TRACE_BISHOP_OWN_PAWN:
      // A pawn that is free to move will make room.
      return Stop((pos->u64BishopPawnMask & SquareBit(cTarget)) != 0 ? 0 : COUNT_NEVER);
    case TRACE_ROOK_OWN_ROOK:
      pos->iScore[uColor] += RowOf(cTarget) == RowOf(pos->cCurrentPiece) ? g_iRookConnectedOnRank
                                                                         : g_iRookDoubledOnFile;
      return XrayOn(COUNT_NEVER);
    case TRACE_QUEEN_OWN_BISHOP:
      return OnRankOrFile(cTarget, pos->cCurrentPiece) ? Stop(COUNT_NEVER) : XrayOn(COUNT_NEVER);
    case TRACE_QUEEN_OWN_ROOK:
      return OnRankOrFile(cTarget, pos->cCurrentPiece) ? XrayOn(COUNT_NEVER) : Stop(COUNT_NEVER);
    default:
      // A square holding code 1, which is no piece: the board is corrupt.
      PanicWith(PANIC_IMPOSSIBLE_STATE, nullptr, 0, 0, 0, "eval", 2403);
  }
}
