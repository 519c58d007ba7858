#include "support/positions.h"

#include <gtest/gtest.h>


#include "movegen/generate.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "support/engine_tables.h"
#include "support/epd.h"

SEARCHER_CONTEXT_PTR ContextFor(const POSITION& pos) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(&pos, ctx.get());
  return ctx;
}

std::vector<MOVE> LegalMoves(SEARCHER_THREAD_CONTEXT* ctx) {
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  std::vector<MOVE> moves;
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    moves.push_back(entry.mv);
    return true;
  });
  return moves;
}

MOVE FindLegalMove(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sMove) {
  for (MOVE mv : LegalMoves(ctx)) {
    if (sMove == MoveToCoordinate(mv).sz) return mv;
  }
  ADD_FAILURE() << "no legal move " << sMove;
  return MOVE{0};
}

std::vector<std::string> SuiteFens() {
  std::vector<std::string> fens = ReadTestPositions("perft.epd");
  const std::vector<std::string> wac = ReadTestPositions("wac.epd");
  fens.insert(fens.end(), wac.begin(), wac.end());
  return fens;
}
