#include "support/positions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "movegen/generate.h"
#include "position/data.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "support/engine_tables.h"

POSITION PositionFromFen(const std::string& sFen) {
  EnsureEngineTables();
  POSITION pos{};
  EXPECT_EQ(FenToPosition(&pos, sFen.c_str()), TRUE) << sFen;
  return pos;
}

std::unique_ptr<SEARCHER_THREAD_CONTEXT> ContextFor(const POSITION& pos) {
  auto ctx = std::make_unique<SEARCHER_THREAD_CONTEXT>();
  InitializeSearcherContext(&pos, ctx.get());
  return ctx;
}

std::vector<MOVE> LegalMoves(SEARCHER_THREAD_CONTEXT* ctx) {
  GenerateMoves(ctx, MOVE{0}, GENERATE_FOR_PERFT);
  const ULONG uPly = ctx->uPly;
  std::vector<MOVE> moves;
  for (ULONG i = ctx->sMoveStack.uBegin[uPly]; i < ctx->sMoveStack.uEnd[uPly]; i++) {
    const MOVE mv = ctx->sMoveStack.mvf[i].mv;
    if (MakeMove(ctx, mv)) {
      UnmakeMove(ctx, mv);
      moves.push_back(mv);
    }
  }
  return moves;
}

MOVE FindLegalMove(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sMove) {
  for (MOVE mv : LegalMoves(ctx)) {
    const char* szText = MoveToCoordinate(mv);
    if (szText && sMove == szText) return mv;
  }
  ADD_FAILURE() << "no legal move " << sMove;
  return MOVE{0};
}

std::vector<std::string> SuiteFens() {
  std::vector<std::string> fens;
  for (const char* szFile : {"/perft.epd", "/wac.epd"}) {
    std::ifstream in(std::string(BRENVIK_TEST_DATA) + szFile);
    std::string sLine;
    while (std::getline(in, sLine)) {
      // The first four fields are the position; the rest are counts or opcodes.
      size_t uPos = 0;
      for (int iField = 0; iField < 4 && uPos != std::string::npos; iField++) {
        uPos = sLine.find(' ', uPos + 1);
      }
      if (uPos == std::string::npos) continue;
      fens.push_back(sLine.substr(0, uPos));
    }
  }
  return fens;
}
