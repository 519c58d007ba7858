// Whether the game is over: insufficient material, checkmate, stalemate,
// the fifty-move rule and the third repetition.
#include <cstdio>

#include "game/gamelist.h"
#include "movegen/generate.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/sig.h"

GAME_RESULT MakeResult(INT eResult, const char* szDescription) {
  GAME_RESULT result;
  result.eResult = eResult;
  snprintf(result.szDescription, sizeof(result.szDescription), "%s", szDescription);
  return result;
}

namespace {

ULONG Minors(const POSITION* pos, ULONG c) {
  return pos->uNonPawnCount[c][KNIGHT] + pos->uNonPawnCount[c][BISHOP];
}

// Every piece of c besides the king is a bishop, all on light squares
// (fLight) or all on dark ones; true for a bare king.
bool OnlyBishopsOfOneColour(const POSITION* pos, ULONG c, bool fLight) {
  const ULONG uPieces = pos->uNonPawnCount[c][0] - 1;
  const ULONG uBishops = pos->uNonPawnCount[c][BISHOP];
  const ULONG uLight = pos->uWhiteSqBishopCount[c];
  return uPieces == uBishops && (fLight ? uLight == uBishops : uLight == 0);
}

bool IsInsufficientMaterial(const POSITION* pos) {
  if (pos->uPawnCount[BLACK] != 0 || pos->uPawnCount[WHITE] != 0) return false;
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG o = FlipColor(c);
    if (pos->uNonPawnCount[c][0] == 1) {
      if (pos->uNonPawnCount[o][ROOK] == 0 && pos->uNonPawnCount[o][QUEEN] == 0 &&
          (Minors(pos, o) <= 1 || OnlyBishopsOfOneColour(pos, o, true) ||
           OnlyBishopsOfOneColour(pos, o, false))) {
        return true;
      }
    } else if ((OnlyBishopsOfOneColour(pos, c, true) && OnlyBishopsOfOneColour(pos, o, true)) ||
               (OnlyBishopsOfOneColour(pos, c, false) && OnlyBishopsOfOneColour(pos, o, false))) {
      return true;
    }
  }
  return false;
}

}  // namespace

GAME_RESULT GetPositionResult(SEARCHER_THREAD_CONTEXT* ctx, FLAG fInCheck, MOVE* pmvOnly) {
  const POSITION* pos = &ctx->sPosition;
  if (pmvOnly) *pmvOnly = MOVE{0};
  if (IsInsufficientMaterial(pos)) return MakeResult(RESULT_DRAW, "insufficient material");

  // Two legal moves are enough to tell.
  ULONG uLegal = 0;
  MOVE mvOnly{0};
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    mvOnly = entry.mv;
    return ++uLegal < 2;
  });
  if (uLegal >= 1) {
    if (uLegal == 1 && pmvOnly) *pmvOnly = mvOnly;
    return MakeResult(RESULT_IN_PROGRESS, "");
  }
  const bool fWhiteToMove = pos->uToMove == WHITE;
  if (fInCheck) {
    return fWhiteToMove ? MakeResult(RESULT_BLACK_WON, "black checkmated white")
                        : MakeResult(RESULT_WHITE_WON, "white checkmated black");
  }
  return MakeResult(RESULT_DRAW, fWhiteToMove ? "black stalemated white" : "white stalemated black");
}

GAME_RESULT GeneratePositionResult(SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  const FLAG fInCheck = InCheck(pos, pos->uToMove);
  GenerateMoves(ctx, MOVE{0}, fInCheck ? GENERATE_ESCAPES : GENERATE_ALL_MOVES);
  return GetPositionResult(ctx, fInCheck);
}

GAME_RESULT CheckGameOver(SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  // Mate and stalemate come first: a mate delivered on the hundredth
  // half-move wins the game.
  const GAME_RESULT position = GeneratePositionResult(ctx);
  if (position.eResult != RESULT_IN_PROGRESS) return position;
  if (pos->uFifty >= 100) return MakeResult(RESULT_DRAW, "fifty moves without progress");
  // A position seen for the third time (or more, when play went on after
  // the draw could have been claimed) is drawn.
  if (GameListCountRepetitions(PositionSig(GetRootPosition())) >= 3) {
    return MakeResult(RESULT_DRAW, "third repetition of position");
  }
  return position;
}
