// The evaluation terms that Eval drives, in the order it calls them.  Each
// adds to the running scores iScore (or iTropism) of the position and may
// read and extend the attack words; Eval fixes the order because the later
// terms read what the earlier ones marked.
#pragma once

#include "chess.h"
#include "context.h"

// Pawn structure.  Fills the zeroed entry (its key already set) from the
// pawns, with the attack words holding only the pawns' attacks.  Besides
// the pawns it reads only what PawnHashKey covers: each side's rooks and
// queens and whether it has nothing but its king.
void EvalPawns(const POSITION* pos, PAWN_HASH_ENTRY* pPawns);

// The race of passed pawns against a bare king.  Returns 1 when it gave a
// colour the race bonus.
FLAG EvalUnstoppablePassers(POSITION* pos, const PAWN_HASH_ENTRY* pPawns);
// The passed pawns' terms that depend on the pieces, when there are passers.
void EvalPassers(POSITION* pos, const PAWN_HASH_ENTRY* pPawns);

// The pieces, each on its square c: all minor pieces of both colours first,
// then all rooks, then all queens, since a piece's safe squares are those
// the cheaper enemy pieces do not attack.
void EvalKnight(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns);
void EvalBishop(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns);
void EvalRook(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns);
void EvalQueen(POSITION* pos, COOR c);

// Below this piece material (800 besides the king) a side cannot build an
// attack on the enemy king: its king-zone count is 0 and the enemy king's
// safety is not weighed.
constexpr ULONG KING_ATTACK_MATERIAL = VALUE_KING + 801;

// The number of enemy pieces aimed at uColor's king zone, from piece
// geometry alone (0 when the enemy has little material); also kept in
// uKingZoneAttackers for EvalKing.
ULONG CountKingZoneAttackers(POSITION* pos, ULONG uColor);
// King safety of the king on c, after every piece has marked its attacks:
// added to its colour's score and kept in iLastKingSafety.
void EvalKing(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns);
