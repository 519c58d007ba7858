// Attack words: for every square and colour, which kinds of that colour's
// pieces attack the square.  The full evaluation builds them as it visits
// the pieces (pawns first, then minor pieces, rooks, queens and kings), and
// its terms read them: safe mobility, king safety, exchange outcomes.
//
// The two words of square s live in the board cell rgSquare[s | 8], whose
// index is off the board and which no piece ever occupies: pPiece holds the
// BLACK word and uIndex the WHITE word.  So they cost no memory of their
// own, and make and unmake never see them.  They are valid only during the
// full evaluation that built them.
#pragma once

#include "chess.h"

typedef ULONG ATTACK_BITV;

// Direct attacks, in the low byte.  The king bit is also set on the two
// squares of its zone two files away (king safety marks them).
constexpr ATTACK_BITV ATTACK_PAWN = 0x80;
constexpr ATTACK_BITV ATTACK_MINOR = 0x40;
constexpr ATTACK_BITV ATTACK_ROOK = 0x20;
constexpr ATTACK_BITV ATTACK_QUEEN = 0x10;
constexpr ATTACK_BITV ATTACK_KING = 0x08;
// X-ray attacks, in the top byte: a slider reaches the square through
// pieces its tracing rules let it pass.
constexpr ATTACK_BITV ATTACK_XRAY_MINOR = ATTACK_MINOR << 24;
constexpr ATTACK_BITV ATTACK_XRAY_ROOK = ATTACK_ROOK << 24;
constexpr ATTACK_BITV ATTACK_XRAY_QUEEN = ATTACK_QUEEN << 24;

// The word of uColor on the on-board square c.
inline ATTACK_BITV& AttackWord(POSITION* pos, ULONG uColor, COOR c) {
  SQUARE& cell = pos->rgSquare[c | 8];
  return uColor == BLACK ? cell.pPiece : cell.uIndex;
}
inline ATTACK_BITV AttackWord(const POSITION* pos, ULONG uColor, COOR c) {
  const SQUARE& cell = pos->rgSquare[c | 8];
  return uColor == BLACK ? cell.pPiece : cell.uIndex;
}

// The 5-bit summary of uColor's attackers of c, direct and x-ray alike:
// 16 pawn, 8 minor piece, 4 rook, 2 queen, 1 king.  A larger summary always
// means a cheaper attacker is present.
inline ULONG AttackerSummary(const POSITION* pos, ULONG uColor, COOR c) {
  const ATTACK_BITV w = AttackWord(pos, uColor, c);
  return ((w & 0xFF) | (w >> 24)) >> 3;
}

// Clears all 128 words (64 board cells) and marks every pawn's attacks.
void InitializeAttackWords(POSITION* pos);
