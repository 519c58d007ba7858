/*
 * Resets the attack words, then ORs in pawn attacks from both pawn lists; running it later would
 * wipe marks other pieces had added.
 */
#include "eval/attacks.h"

void InitializeAttackWords(POSITION* pos) {
  // Each rank's eight spare cells follow its eight squares.
  for (COOR cRow = 0; cRow < 128; cRow += 16) {
    for (COOR f = 8; f < 16; f++) pos->rgSquare[cRow + f] = SQUARE{0, 0};
  }
  for (ULONG i = 0; i < pos->uPawnCount[BLACK]; i++) {
    const COOR c = pos->cPawns[BLACK][i];
    // For a pawn on a7 (0x10), 0x1F fails the board test and only b6 (0x21) is marked.
    if (IsOnBoard(c + 15)) AttackWord(pos, BLACK, c + 15) |= ATTACK_PAWN;
    if (IsOnBoard(c + 17)) AttackWord(pos, BLACK, c + 17) |= ATTACK_PAWN;
  }
  for (ULONG i = 0; i < pos->uPawnCount[WHITE]; i++) {
    const COOR c = pos->cPawns[WHITE][i];
    if (IsOnBoard(c - 17)) AttackWord(pos, WHITE, c - 17) |= ATTACK_PAWN;
    if (IsOnBoard(c - 15)) AttackWord(pos, WHITE, c - 15) |= ATTACK_PAWN;
  }
}
